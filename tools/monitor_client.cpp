/*
 * Connects to a door's Unix socket, sends one hello byte that says whether to attach or only to
 * ask, and reads one answer line. For an attach, a poll loop then decodes the door's frames and
 * draws them here, and sends the keys typed here back until either side ends it. For a listing,
 * the same connect and answer steps run once for each socket in a directory, and the answer's
 * fields are printed. Bytes that arrive behind the answer line already belong to the frames and
 * must be decoded first.
 */
#include "tools/monitor_client.h"

#include <dirent.h>
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/console_renderer.h"
#include "platform/cp437.h"
#include "platform/monitor_protocol.h"
#include "platform/raw_terminal.h"
#include "platform/terminal_keys.h"

namespace quivtool {
namespace {

using quiv::platform::ConsoleRenderer;
using quiv::platform::MonitorFrameDecoder;
using quiv::platform::TerminalKeyDecoder;

constexpr std::uint8_t kDetachKey = 0x1D;  // Ctrl-]
constexpr const char* kDetachName = "Ctrl-]";
constexpr int kAnswerTimeoutMs = 3000;
// Moves to the alternate screen and turns automatic wrap off, so text reaching the last column
// doesn't run on to the next row. kResetBytes undoes both and also resets the colours and shows
// the cursor.
constexpr const char* kTakeBytes = "\x1B[?1049h\x1B[?7l";
constexpr const char* kResetBytes = "\x1B[0m\x1B[?7h\x1B[?25h\x1B[?1049l";

// The handler only sets this flag, since little else may be done inside a signal handler. The
// drawing loop clears it and repaints.
volatile sig_atomic_t gResized = 0;
void OnResize(int) { gResized = 1; }

int Fail(const std::string& message) {
  std::fprintf(stderr, "quivtool: %s\n", message.c_str());
  return 1;
}

// A write may take only part of the bytes, so this goes on with the rest and tries again after a
// signal. On false, errno is still that of the failed write, which Connect puts in its message.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Connects and says what we want; returns the socket, or -1 with error set.
int Connect(const std::string& path, std::uint8_t hello, std::string& error) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // The path must be shorter than the field, so that the zeroed address keeps a NUL after it.
  if (path.size() >= sizeof addr.sun_path) {
    error = path + ": path too long for a socket";
    return -1;
  }
  std::memcpy(addr.sun_path, path.data(), path.size());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    // The reason is taken before close, which may change errno.
    error = path + ": " + std::strerror(errno);
    if (fd >= 0) ::close(fd);
    return -1;
  }
  const char c = static_cast<char>(hello);
  if (!WriteAll(fd, std::string_view(&c, 1))) {
    error = path + ": " + std::strerror(errno);
    ::close(fd);
    return -1;
  }
  return fd;
}

// The door's first line, without its LF; bytes after it stay in rest.
std::optional<std::string> ReadAnswer(int fd, std::string& rest) {
  std::string got;
  // One deadline for the whole answer, not for each read: a door that sends a byte now and then
  // still has only 3000 ms in total. Running out of time, a closed socket and an overlong line all
  // give nullopt.
  const std::int64_t deadline = quiv::platform::MonotonicMs() + kAnswerTimeoutMs;
  for (;;) {
    const auto lf = got.find('\n');
    if (lf != std::string::npos) {
      rest = got.substr(lf + 1);
      return got.substr(0, lf);
    }
    if (got.size() > quiv::platform::kMonitorLineMax) return std::nullopt;
    const std::int64_t left = deadline - quiv::platform::MonotonicMs();
    pollfd p{fd, POLLIN, 0};
    if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) return std::nullopt;
    char buf[512];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;
    got.append(buf, static_cast<std::size_t>(n));
  }
}

std::string Utf8(std::string_view cp437) {
  std::string out;
  // In code page 437 each byte is one character, so converting byte by byte can't split one.
  for (unsigned char c : cp437) quiv::platform::AppendUtf8(out, quiv::platform::Cp437ToUnicode(c));
  return out;
}

// Our terminal, raw and on its own screen while the monitor is attached.
class MonitorTerminal {
 public:
  explicit MonitorTerminal(const termios& found) : raw_(STDIN_FILENO, found, {}) {
    // Raw mode comes first, then the screen switch. The destructor's body runs before its members
    // are destroyed, so the way back is in the opposite order.
    raw_.Enter();
    WriteAll(STDOUT_FILENO, kTakeBytes);
  }
  ~MonitorTerminal() { WriteAll(STDOUT_FILENO, kResetBytes); }  // raw_ leaves after this

 private:
  quiv::platform::RawTerminal raw_;
};

int TerminalRows() {
  winsize ws{};
  // 0 when the size can't be read, which makes Hint fall back to the window title.
  return ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 ? ws.ws_row : 0;
}

// Under the node's 25 rows when the terminal has a 26th, else in the window title; saved
// and restored cursor (and attributes) leave the renderer's idea of the terminal true.
std::string Hint(const std::string& node) {
  const std::string text = "velto monitor: " + node + " - " + kDetachName + " detaches, the call goes on";
  // The literals are split after the escape because "\x1B7" and "\x1B8" would be read as longer
  // hex escapes.
  if (TerminalRows() > ConsoleRenderer::kRows) return "\x1B" "7\x1B[26;1H\x1B[0;7m" + text + "\x1B[0m\x1B[K\x1B" "8";
  return "\x1B]2;" + text + "\a";
}

}  // namespace

int MonitorCommand(const std::vector<std::string_view>& args) {
  if (args.size() != 1) return Fail("monitor takes one socket path (see quivtool help)");
  const std::string path(args[0]);
  termios found{};
  // Everything that can be refused is checked before the terminal changes, so these messages
  // appear on the normal screen. The settings read here are the ones MonitorTerminal is given.
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO) || ::tcgetattr(STDIN_FILENO, &found) != 0)
    return Fail("monitor needs a terminal on standard input and output");
  std::string error;
  const int fd = Connect(path, quiv::platform::kMonitorHelloAttach, error);
  if (fd < 0) return Fail("monitor " + error);
  std::string rest;
  const auto answer = ReadAnswer(fd, rest);
  if (!answer) {
    ::close(fd);
    return Fail("monitor " + path + ": no answer from the door");
  }
  if (!answer->starts_with("OK ")) {
    ::close(fd);
    // After "NO " comes the door's reason, which is shown alone; a line of another kind is shown
    // whole.
    return Fail("monitor " + path + ": " + (answer->starts_with("NO ") ? answer->substr(3) : *answer));
  }
  const std::string node = answer->substr(3);

  // A resize makes poll return with EINTR, which leads back to the check of gResized. SIGPIPE is
  // ignored so that writing to a closed socket fails in WriteAll and ends the loop, instead of
  // killing the program with the terminal still raw.
  struct sigaction sa{};
  sa.sa_handler = OnResize;
  sigemptyset(&sa.sa_mask);
  ::sigaction(SIGWINCH, &sa, nullptr);
  ::signal(SIGPIPE, SIG_IGN);

  // Lives outside the block because it is printed after MonitorTerminal is gone; on the alternate
  // screen it would vanish with that screen.
  std::string farewell;
  {
    MonitorTerminal terminal(found);
    ConsoleRenderer renderer;
    renderer.SetRows(TerminalRows());  // a short terminal shows the bottom rows, the bar whole
    MonitorFrameDecoder frames;
    TerminalKeyDecoder keys;
    bool drawn = false;
    std::int64_t lastKeyAt = 0;
    // What ReadAnswer read past the line is the start of the frame stream; without it the decoder
    // would begin in the middle.
    frames.Feed({reinterpret_cast<const std::uint8_t*>(rest.data()), rest.size()});
    for (;;) {
      if (gResized) {
        gResized = 0;
        renderer.Invalidate();
        renderer.SetRows(TerminalRows());
        drawn = false;
      }
      // The first pass draws even if no frame has come, so the hint is seen at once. Several
      // frames taken together cost one drawing, but their bells are all rung.
      if (frames.TakeFrames() > 0 || !drawn) {
        std::string out = renderer.Frame(frames.Cells(), frames.CursorX(), frames.CursorY());
        if (!drawn) out += Hint(node);
        drawn = true;
        for (int b = frames.TakeBells(); b > 0; --b) out += '\a';
        if (!WriteAll(STDOUT_FILENO, out)) break;
      }
      pollfd p[2] = {{fd, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
      // A lone Esc looks like the start of a longer key sequence, so while the decoder holds bytes
      // the wait is limited. Otherwise it sleeps until there is input.
      const int timeout = keys.Holding() ? TerminalKeyDecoder::kEscTimeoutMs : -1;
      const int n = ::poll(p, 2, timeout);
      if (n < 0 && errno == EINTR) continue;
      const std::int64_t now = quiv::platform::MonotonicMs();
      std::uint8_t buf[8192];
      // Tests for any event, not only POLLIN: a hang-up then leads to a read that returns 0 and
      // ends the loop.
      if (p[0].revents) {
        const ssize_t got = ::read(fd, buf, sizeof buf);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
          farewell = "the door closed the monitor (the call has ended, or the monitor was dropped)";
          break;
        }
        frames.Feed({buf, static_cast<std::size_t>(got)});
      }
      if (p[1].revents) {
        const ssize_t got = ::read(STDIN_FILENO, buf, sizeof buf);
        if (got <= 0) break;
        bool detach = false;
        // The detach key never reaches the decoder. Keys typed ahead of it in the same read are
        // not sent, because the loop is left before the sending step.
        for (ssize_t i = 0; i < got && !detach; ++i) {
          if (buf[i] == kDetachKey) {
            detach = true;
          } else {
            keys.Feed(buf[i]);
          }
        }
        lastKeyAt = now;
        if (detach) {
          farewell = "detached from " + node + "; the call goes on";
          break;
        }
      } else if (keys.Holding()) {
        // Counts from the last key and not from the last poll, since frames from the door may wake
        // the loop many times in between.
        keys.Elapsed(static_cast<int>(now - lastKeyAt));
      }
      std::string send;
      while (auto k = keys.Next()) send += quiv::platform::EncodeMonitorKey(*k);
      if (!send.empty() && !WriteAll(fd, send)) {
        farewell = "the door closed the monitor";
        break;
      }
    }
  }
  ::close(fd);
  if (!farewell.empty()) std::printf("quivtool monitor: %s\n", farewell.c_str());
  return 0;
}

int NodesCommand(const std::vector<std::string_view>& args) {
  if (args.size() != 1) return Fail("nodes takes one directory (see quivtool help)");
  std::string dir(args[0]);
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  DIR* d = ::opendir(dir.c_str());
  if (!d) return Fail("nodes " + dir + ": " + std::strerror(errno));
  std::vector<std::string> names;
  while (const dirent* e = ::readdir(d)) names.emplace_back(e->d_name);
  ::closedir(d);
  // readdir gives names in no fixed order.
  std::sort(names.begin(), names.end());
  int shown = 0;
  for (const std::string& name : names) {
    const std::string path = dir + "/" + name;
    struct stat st{};
    // lstat doesn't follow links, so a link to a socket is left out, as are ordinary files, "."
    // and "..".
    if (::lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) continue;
    // Counted before connecting, so a socket that doesn't answer is listed and the closing "no
    // monitor sockets" line stays away.
    ++shown;
    std::string error, rest;
    const int fd = Connect(path, quiv::platform::kMonitorHelloQuery, error);
    const auto answer = fd >= 0 ? ReadAnswer(fd, rest) : std::nullopt;
    if (fd >= 0) ::close(fd);
    if (!answer || !answer->starts_with("OK ")) {
      // min keeps substr from throwing on an answer shorter than 3 characters: "NO busy" prints ":
      // busy", and a bare "NO" prints only the colon.
      std::printf("%s\t(not answering%s)\n", path.c_str(),
                  answer ? (": " + answer->substr(std::min<std::size_t>(3, answer->size()))).c_str() : "");
      continue;
    }
    // node N \t caller \t minutes \t activity [\t monitored]
    std::vector<std::string> fields;
    std::string_view line = std::string_view(*answer).substr(3);
    // Empty fields are kept, so the ones after them hold their places: two tabs in a row give an
    // empty field.
    for (;;) {
      const auto tab = line.find('\t');
      fields.emplace_back(line.substr(0, tab));
      if (tab == std::string_view::npos) break;
      line.remove_prefix(tab + 1);
    }
    // Fills up to 4 fields so that the indexes below exist in a short answer. A longer one isn't
    // cut, because the monitored mark is the fifth.
    fields.resize(std::max<std::size_t>(fields.size(), 4));
    std::printf("%s\t%s\t%s\t%s min left\t%s%s\n", path.c_str(), fields[0].c_str(), Utf8(fields[1]).c_str(),
                fields[2].c_str(), Utf8(fields[3]).c_str(),
                fields.size() > 4 && fields[4] == "monitored" ? "\t(monitor attached)" : "");
  }
  if (shown == 0) std::printf("no monitor sockets in %s\n", dir.c_str());
  return 0;
}

}  // namespace quivtool
