/*
 * Runs a headless console through WithMonitor and plays the watchers itself, as clients of the
 * Unix socket at the given path. Each Render sends a new watcher the full screen and a known one
 * the difference, while bytes a watcher sends come back as keys from ReadKey. Restore ends this
 * and removes the socket.
 */
#include "platform/console_monitor.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace quiv::platform {
namespace {

// Succeeds as soon as the listener's backlog takes the connection, so the console need not have
// accepted it yet. The caller closes the descriptor.
int Connect(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strcpy(addr.sun_path, path.c_str());
  EXPECT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
  return fd;
}

// Takes what has arrived without waiting. A closed peer also polls as readable, so a recv of 0 has
// to end the loop.
std::string Available(int fd) {
  std::string out;
  pollfd p{fd, POLLIN, 0};
  while (::poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
    char buf[8192];
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  return out;
}

TEST(ConsoleMonitor, WatchersSeeTheScreenAndTypeAsTheSysop) {
  const std::string path = "/tmp/quiv_monitor_" + std::to_string(::getpid());
  auto c = WithMonitor(Console::Headless(), path);
  EXPECT_FALSE(c->IsHeadless());
  ASSERT_TRUE(std::filesystem::is_socket(path));

  std::array<std::uint8_t, 4000> cells{};
  for (std::size_t i = 0; i < cells.size(); i += 2) {
    cells[i] = ' ';
    cells[i + 1] = 7;
  }
  cells[0] = 'Q';
  const int a = Connect(path);
  c->Render(cells, 2, 1);
  // This also empties a's socket, so that the exact comparison after the next Render sees the
  // change alone.
  const std::string first = Available(a);
  EXPECT_TRUE(first.starts_with("\x1B[0m\x1B[2J")) << first.substr(0, 20);
  EXPECT_NE(first.find('Q'), std::string::npos);

  // A second watcher gets the whole picture; the first only the change.
  const int b = Connect(path);
  cells[2] = 'R';
  c->Render(cells, 3, 1);
  // Byte 2 is the character of column 2, hence the move to 1;2. No colour sequence appears because
  // the attribute is still 7.
  EXPECT_EQ(Available(a), "\x1B[?25l\x1B[1;2HR\x1B[1;3H\x1B[?25h");
  EXPECT_NE(Available(b).find("QR"), std::string::npos);

  ASSERT_EQ(::send(b, "\x1Bh", 2, 0), 2);
  EXPECT_TRUE(c->KeyWaiting());
  // ESC followed by a letter is Alt with that letter: no character, just the scan code of H, 0x23.
  EXPECT_EQ(c->ReadKey(), (PcKey{0, 0x23}));
  EXPECT_EQ(c->ReadKey(), std::nullopt);

  ::close(b);  // a watcher leaving changes nothing for the others
  c->KeyWaiting();
  cells[4] = 'S';
  c->Render(cells, 4, 1);
  EXPECT_NE(Available(a).find('S'), std::string::npos);

  c->Restore();
  EXPECT_FALSE(std::filesystem::exists(path));
  ::close(a);
}

TEST(ConsoleMonitor, AnUnusablePathWarnsAndKeepsTheConsole) {
  ::testing::internal::CaptureStderr();
  auto c = WithMonitor(Console::Headless(), "/nonexistent/dir/monitor");
  const std::string err = ::testing::internal::GetCapturedStderr();
  // With no socket the result still reports headless, unlike the monitored console above.
  EXPECT_TRUE(c->IsHeadless());
  EXPECT_NE(err.find("/nonexistent/dir/monitor"), std::string::npos);
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
}

}  // namespace
}  // namespace quiv::platform
