/*
 * Runs a Console on the slave end of a pseudo-terminal while the test holds the master end, where
 * it types keys and collects what was drawn. Typed bytes wait in the kernel until Pump or a poller
 * wait moves them into the console; KeyWaiting and ReadKey look just at what has already been
 * moved. Closing the master plays the part of a terminal that hangs up. The last test picks a
 * console through environment variables, which are process-wide and so are unset again before it
 * ends.
 */
#include "platform/console.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "platform/poller.h"

namespace quiv::platform {
namespace {

// These tests wait for real: the other side is the kernel's.
SystemClock realClock;
// Declared after realClock because it is built from it: objects at namespace scope in one file are
// initialised in order of declaration.
Poller poller{realClock};

class PtyConsole : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(::openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0); }
  void TearDown() override {
    ::close(master_);
    ::close(slave_);
  }
  // Everything the console wrote to the terminal so far.
  std::string Output() {
    std::string out;
    pollfd p{master_, POLLIN, 0};
    // A zero timeout makes poll return at once, so the loop ends when nothing is pending instead
    // of blocking in read. A hang-up without data fails the POLLIN test.
    while (::poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
      char buf[4096];
      const ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) break;
      out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
  }
  void Type(std::string_view bytes) {
    ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  bool Canonical() {
    termios t{};
    ::tcgetattr(slave_, &t);
    // Line editing and echo must both be on; a terminal with just one of them left does not count
    // as cooked.
    return (t.c_lflag & ICANON) && (t.c_lflag & ECHO);
  }
  int master_ = -1, slave_ = -1;
};

TEST_F(PtyConsole, RawWhileItLivesAndCookedAfter) {
  ASSERT_TRUE(Canonical());
  {
    auto c = Console::OnTerminal(slave_, slave_, false, poller);
    ASSERT_FALSE(c->IsHeadless());
    EXPECT_FALSE(Canonical());
    EXPECT_NE(Output().find("\x1B[?1049h"), std::string::npos);
    c->Restore();
    EXPECT_TRUE(Canonical());
    EXPECT_NE(Output().find("\x1B[0m"), std::string::npos);
    c->Restore();  // twice is harmless
  }
  EXPECT_TRUE(Canonical());
}

TEST_F(PtyConsole, DrawsCellsAndReadsKeys) {
  auto c = Console::OnTerminal(slave_, slave_, false, poller);
  // Throws away what the console wrote on opening, so the search below sees the drawing alone.
  Output();
  std::array<std::uint8_t, 4000> cells{};
  for (std::size_t i = 0; i < cells.size(); i += 2) {
    cells[i] = ' ';
    cells[i + 1] = 7;
  }
  cells[0] = 'H';
  // CP437 0xDB is the full block, U+2588, which goes out in UTF-8 as E2 96 88.
  cells[2] = 0xDB;
  c->Render(cells, 3, 1);
  const std::string drawn = Output();
  EXPECT_NE(drawn.find("H\xE2\x96\x88"), std::string::npos);

  // Three keys in five bytes: a plain letter, the up-arrow sequence, which becomes character 0
  // with scan code 72, and DEL, which becomes backspace (8). Hence "a0+72\x08" below.
  Type("a\x1B[A\x7F");
  ASSERT_TRUE(poller.Wait(kTickMs));  // the console's descriptor wakes the idle poll
  std::string keys;
  while (auto k = c->ReadKey()) keys += k->Char ? std::string(1, char(k->Char)) : "0+" + std::to_string(k->Scan);
  EXPECT_EQ(keys, "a0+72\x08");
  c->PushKey({'z', 0});
  EXPECT_TRUE(c->KeyWaiting());
  EXPECT_EQ(c->ReadKey(), (PcKey{'z', 0}));
}

TEST_F(PtyConsole, LooksTakeNothingFromTheTerminal) {
  auto c = Console::OnTerminal(slave_, slave_, false, poller);
  Type("ab");
  pollfd p{slave_, POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, 2000), 1);  // the pty has passed them on
  // The bytes stay in the terminal until the kit pumps or the poller finds them.
  EXPECT_FALSE(c->KeyWaiting());
  EXPECT_EQ(c->ReadKey(), std::nullopt);
  int unread = 0;
  ASSERT_EQ(::ioctl(slave_, FIONREAD, &unread), 0);
  // FIONREAD counts the bytes still queued in the terminal; both being there shows that the two
  // looks above consumed nothing.
  EXPECT_EQ(unread, 2);
  c->Pump();
  EXPECT_TRUE(c->KeyWaiting());
  EXPECT_EQ(c->ReadKey(), (PcKey{'a', 0}));
  EXPECT_EQ(c->ReadKey(), (PcKey{'b', 0}));
  EXPECT_FALSE(c->KeyWaiting());
}

TEST_F(PtyConsole, AHungUpTerminalLeavesTheConsoleHeadless) {
  struct Row {
    const char* Name;
    void (*See)(Console& c);
  };
  // A hung-up terminal reads as nothing typed; the wait's hang-up or a failed write says
  // it is gone.
  const Row rows[] = {
      {"the idle wait", [](Console& c) {
         c.Pump();
         poller.Wait(kTickMs);
       }},
      {"a drawing", [](Console& c) {
         std::array<std::uint8_t, 4000> cells{};
         cells[0] = 'x';
         c.Render(cells, 1, 1);
       }},
  };
  ::close(master_);
  ::close(slave_);
  // A hang-up is final for a pair, so each row opens a new one.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    ASSERT_EQ(::openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    auto c = Console::OnTerminal(slave_, slave_, false, poller);
    ASSERT_FALSE(c->IsHeadless());
    ::close(master_);
    row.See(*c);
    EXPECT_EQ(c->ReadKey(), std::nullopt);
    EXPECT_TRUE(c->IsHeadless());
    EXPECT_EQ(c->Descriptor(), -1);
    EXPECT_FALSE(poller.Watching(slave_));
    std::array<std::uint8_t, 4000> cells{};
    c->Render(cells, 1, 1);  // drawing on a gone terminal does nothing
    // Destroyed while the slave is still open, so the descriptor number cannot yet belong to
    // another file.
    c.reset();
    ::close(slave_);
  }
  // TearDown closes something harmless.
  master_ = ::open("/dev/null", O_RDONLY);
  slave_ = ::open("/dev/null", O_RDONLY);
}

TEST(ConsoleEnvironment, ChoosesTheTerminalOrHeadless) {
  struct Row {
    const char* Name;
    const char* Console;
    const char* Com;
    bool Headless;
    bool Warns;
  };
  int m = -1, s = -1;
  ASSERT_EQ(::openpty(&m, &s, nullptr, nullptr, nullptr), 0);
  // The descriptors stay open until the end of the test, which keeps the device path valid for the
  // rows that name it.
  const std::string slaveName = ::ttyname(s);
  const Row rows[] = {
      {"none", "none", nullptr, true, false},
      {"missing device", "/nonexistent/pts/99", nullptr, true, true},
      {"not a terminal", "/dev/null", nullptr, true, true},
      {"a pty by path", slaveName.c_str(), nullptr, false, false},
      {"a pty also with a stdio caller", slaveName.c_str(), "stdio", false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    ::setenv("QUIV_CONSOLE", row.Console, 1);
    if (row.Com) ::setenv("QUIV_COM1", row.Com, 1);
    ::testing::internal::CaptureStderr();
    auto c = Console::FromEnvironment(false, poller);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(c->IsHeadless(), row.Headless);
    if (row.Warns) {
      EXPECT_NE(err.find(row.Console), std::string::npos) << err;
      // One newline means the whole warning is a single line.
      EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    } else {
      EXPECT_EQ(err, "");
    }
    ::unsetenv("QUIV_COM1");
  }
  ::unsetenv("QUIV_CONSOLE");
  ::setenv("QUIV_COM2", "stdio", 1);
  // The second port's variable alone is enough to hand stdio to the caller, and the console must
  // then stay off it.
  EXPECT_TRUE(StdioIsCallerLink());
  EXPECT_TRUE(Console::FromEnvironment(false, poller)->IsHeadless());
  ::unsetenv("QUIV_COM2");
  EXPECT_FALSE(StdioIsCallerLink());
  ::close(m);
  ::close(s);
}

}  // namespace
}  // namespace quiv::platform
