#include "platform/console.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/clock.h"
#include "platform/console_renderer.h"
#include "platform/poller.h"
#include "platform/raw_terminal.h"
#include "platform/signals.h"
#include "platform/terminal_keys.h"

extern char** environ;

namespace quiv::platform {
namespace {

// Leaves colours, wrap mode, cursor and the alternate screen as a shell expects them.
constexpr const char* kResetBytes = "\x1B[0m\x1B[?7h\x1B[?25h\x1B[?1049l";
constexpr const char* kTakeBytes = "\x1B[?1049h\x1B[?7l";
constexpr std::int64_t kQuietLookMs = 1;
// How long the note on a terminal of fewer than 25 rows stays up, unless a key ends it.
constexpr std::int64_t kShortTerminalNoteMs = 10000;
// Reads never block (the idle poll does the waiting); output processing stays on, so a stray
// line on standard error still starts at column 1.
constexpr RawTerminal::Options kRawOptions{.MinBytes = 0, .KeepOutputProcessing = true};

std::string ShortTerminalNote(int rows) {
  const int hidden = ConsoleRenderer::kRows - rows;
  return "The door's screen needs 25 rows; this terminal has " + std::to_string(rows) + ": the top " +
         (hidden == 1 ? std::string("row is") : std::to_string(hidden) + " are") + " not shown.";
}

class HeadlessConsole final : public Console {
 public:
  bool IsHeadless() const override { return true; }
  void Render(std::span<const std::uint8_t, 4000>, int, int) override {}
  std::optional<PcKey> ReadKey() override {
    if (pushed_.empty()) return std::nullopt;
    const PcKey k = pushed_.front();
    pushed_.pop_front();
    return k;
  }
  bool KeyWaiting() override { return !pushed_.empty(); }
};

class TerminalConsole final : public Console {
 public:
  // The poller keeps this pointer, so the object must stay at one address until Unwatch. The
  // settings in found have to be read before Take enters raw mode, or Restore would put raw mode
  // back.
  TerminalConsole(int inFd, int outFd, bool own, const termios& found, Poller& poller)
      : in_(inFd), out_(outFd), own_(own), terminal_(inFd, found, kRawOptions), poller_(poller) {
    Take();
    poller_.Watch(in_, &TerminalConsole::OnReady, this);
  }
  // The order matters: the reset bytes need open descriptors, and the poller must let go of in_
  // before its number is closed and can be reused.
  ~TerminalConsole() override {
    Restore();
    poller_.Unwatch(in_);
    if (own_) {
      ::close(in_);
      if (out_ != in_) ::close(out_);
    }
  }

  bool IsHeadless() const override { return gone_; }

  void Render(std::span<const std::uint8_t, 4000> cells, int cursorX, int cursorY) override {
    if (gone_ || !terminal_.Entered()) return;
    if (TakeResizeSignal()) {
      renderer_.Invalidate();
      LookAtSize();
    }
    if (renderer_.HasNote() && (keyTyped_ || poller_.GetClock().NowMs() - noteAt_ >= kShortTerminalNoteMs))
      renderer_.ClearNote();
    WriteAll(renderer_.Frame(cells, cursorX, cursorY));
  }

  std::optional<PcKey> ReadKey() override {
    if (!pushed_.empty()) {
      const PcKey k = pushed_.front();
      pushed_.pop_front();
      return k;
    }
    Release();
    if (ready_.empty()) return std::nullopt;
    const PcKey k = ready_.front();
    ready_.pop_front();
    return k;
  }

  bool KeyWaiting() override {
    if (!pushed_.empty()) return true;
    Release();
    return !ready_.empty();
  }

  void Pump() override { Read(false); }

  void Beep() override { WriteAll("\a"); }

  // The crash restore stays armed here; only Restore and Lost disarm it.
  void Suspend() override {
    if (!terminal_.Entered()) return;
    WriteAll(kResetBytes);
    terminal_.Leave();
  }

  void Resume() override {
    if (terminal_.Entered() || gone_) return;
    Take();
  }

  void Restore() override {
    Suspend();
    DisarmTerminalRestore();
  }

  int Descriptor() const override { return gone_ ? -1 : in_; }
  bool HungUp() const override { return gone_; }

 private:
  void Take() {
    ArmTerminalRestore(in_, terminal_.Found(), kResetBytes);
    terminal_.Enter();
    renderer_.Invalidate();
    LookAtSize();
    WriteAll(kTakeBytes);
  }

  // The screen is 25 rows: a shorter terminal shows its bottom rows (the status bar whole),
  // and says so over its top row when it becomes short, until a key or a few seconds pass.
  void LookAtSize() {
    winsize ws{};
    const int rows = ::ioctl(out_, TIOCGWINSZ, &ws) == 0 ? ws.ws_row : 0;
    renderer_.SetRows(rows);
    const bool shortNow = renderer_.HiddenRows() > 0;
    if (shortNow && !short_) {
      renderer_.SetNote(ShortTerminalNote(rows));
      noteAt_ = poller_.GetClock().NowMs();
      keyTyped_ = false;
    } else if (!shortNow) {
      renderer_.ClearNote();
    }
    short_ = shortNow;
  }

  // The idle wait found the keyboard readable (or hung up): take what came now, so that the
  // next wait does not wake for it again.
  static bool OnReady(void* self, short revents) {
    auto* console = static_cast<TerminalConsole*>(self);
    console->Read(true);
    // Nothing to read from a terminal that has hung up reads as 0 bytes here too: the
    // poller's hang-up tells them apart.
    if (!console->gone_ && (revents & (POLLHUP | POLLERR | POLLNVAL))) console->Lost();
    return !console->ready_.empty();
  }

  // A held Escape is told how long it has waited, and what the decoder finished is ready:
  // no reading.
  void Release() {
    if (gone_) return;
    if (decoder_.Holding()) decoder_.Elapsed(static_cast<int>(poller_.GetClock().NowMs() - lastByteAt_));
    while (auto k = decoder_.Next()) ready_.push_back(*k);
  }

  // Reads the keyboard. The kit pumps once per write statement; a terminal that had nothing
  // a moment ago is not read again within kQuietLookMs (the idle wait's handler reads at
  // once whenever a key does come).
  void Read(bool woken) {
    if (gone_) return;
    const std::int64_t now = poller_.GetClock().NowMs();
    if (decoder_.Holding()) decoder_.Elapsed(static_cast<int>(now - lastByteAt_));
    if (!woken && !decoder_.Holding() && now - emptyLookAt_ < kQuietLookMs) {
      while (auto k = decoder_.Next()) ready_.push_back(*k);
      return;
    }
    std::uint8_t buf[256];
    for (;;) {
      const ssize_t n = ::read(in_, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        emptyLookAt_ = now;
        break;
      }
      if (n < 0) {  // EIO: the terminal has hung up; carry on without it
        Lost();
        break;
      }
      if (n == 0) {
        // Nothing yet. A hung-up terminal reads so too: the poller's hang-up, or the next
        // drawing's failed write, tells it.
        emptyLookAt_ = now;
        break;
      }
      for (ssize_t i = 0; i < n; ++i) decoder_.Feed(buf[i]);
      lastByteAt_ = now;
      keyTyped_ = true;
      if (n < static_cast<ssize_t>(sizeof buf)) break;
    }
    while (auto k = decoder_.Next()) ready_.push_back(*k);
  }

  void WriteAll(std::string_view bytes) {
    while (!gone_ && !bytes.empty()) {
      const ssize_t n = ::write(out_, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        // The terminal alone is waited for, through the clock's one sleep, not the
        // poller's: the link's sends and the other handlers do not run inside a frame.
        pollfd p{out_, POLLOUT, 0};
        poller_.GetClock().Poll(&p, 1, 100);
        continue;
      }
      if (n <= 0) {
        Lost();
        return;
      }
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  // Disarming keeps a later crash signal from working on a terminal that is no longer there.
  // Setting gone_ also ends the loop in WriteAll and makes Pump, Render and Resume return at once.
  void Lost() {
    gone_ = true;
    terminal_.Forget();
    poller_.Unwatch(in_);
    DisarmTerminalRestore();
  }

  int in_, out_;
  bool own_;
  RawTerminal terminal_;
  Poller& poller_;
  bool gone_ = false;
  ConsoleRenderer renderer_;
  TerminalKeyDecoder decoder_;
  std::deque<PcKey> ready_;
  std::int64_t lastByteAt_ = 0;
  std::int64_t emptyLookAt_ = -kQuietLookMs;
  bool short_ = false;     // the terminal has fewer than 25 rows
  bool keyTyped_ = false;  // since the note went up
  std::int64_t noteAt_ = 0;
};

void Warn(const char* device, const char* reason) {
  std::fprintf(stderr, "%s: local console %s: %s; running without a local console\n",
               program_invocation_short_name, device, reason);
}

// Compares device numbers, so separately opened descriptors of one terminal match. Call it only
// after isatty on both: for ordinary files st_rdev does not identify the file.
bool SameTerminal(int a, int b) {
  struct stat sa{}, sb{};
  return ::fstat(a, &sa) == 0 && ::fstat(b, &sb) == 0 && sa.st_rdev == sb.st_rdev;
}

}  // namespace

std::unique_ptr<Console> Console::Headless() { return std::make_unique<HeadlessConsole>(); }

// With own set the descriptors belong to this call from the start, and are closed here too when it
// falls back to headless.
std::unique_ptr<Console> Console::OnTerminal(int inFd, int outFd, bool own, Poller& poller) {
  termios found{};
  if (!::isatty(inFd) || !::isatty(outFd) || ::tcgetattr(inFd, &found) != 0) {
    if (own) {
      ::close(inFd);
      if (outFd != inFd) ::close(outFd);
    }
    return Headless();
  }
  return std::make_unique<TerminalConsole>(inFd, outFd, own, found, poller);
}

std::unique_ptr<Console> Console::FromEnvironment(bool stdioIsCaller, Poller& poller) {
  return Choose(stdioIsCaller, poller);
}

std::unique_ptr<Console> Console::Choose(bool stdioIsCaller, Poller& poller) {
  const char* device = std::getenv("QUIV_CONSOLE");
  if (device && *device) {
    if (std::strcmp(device, "none") == 0) return Headless();
    // O_NOCTTY keeps the opened device from becoming this process's controlling terminal.
    const int fd = ::open(device, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
      Warn(device, std::strerror(errno));
      return Headless();
    }
    // Tested here although OnTerminal tests again, because OnTerminal falls back without a
    // warning.
    if (!::isatty(fd)) {
      ::close(fd);
      Warn(device, "not a terminal");
      return Headless();
    }
    return OnTerminal(fd, fd, true, poller);
  }
  // This has to come before the isatty test: a caller on a pseudo-terminal would pass it and the
  // sysop's screen would be drawn to the caller.
  if (stdioIsCaller || StdioIsCallerLink()) return Headless();
  if (::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO) && SameTerminal(STDIN_FILENO, STDOUT_FILENO))
    return OnTerminal(STDIN_FILENO, STDOUT_FILENO, false, poller);
  return Headless();
}

bool StdioCanBeCallerLink() {
  // Unix98 pty slaves (/dev/pts/N) have character majors 136 to 143.
  constexpr unsigned kPtySlaveFirstMajor = 136, kPtySlaveLastMajor = 143;
  const auto stream = [](int fd) {
    struct stat st{};
    if (::fstat(fd, &st) != 0) return false;
    if (S_ISSOCK(st.st_mode) || S_ISFIFO(st.st_mode)) return true;
    return S_ISCHR(st.st_mode) && major(st.st_rdev) >= kPtySlaveFirstMajor &&
           major(st.st_rdev) <= kPtySlaveLastMajor;
  };
  return stream(STDIN_FILENO) && stream(STDOUT_FILENO);
}

// At least one digit and the exact value are required: QUIV_COM2=stdio leaves "2=stdio" after the
// prefix and matches, while QUIV_COM=stdio and QUIV_COM2=stdio2 do not.
bool StdioIsCallerLink() {
  for (char** e = environ; e && *e; ++e) {
    std::string_view v = *e;
    if (!v.starts_with("QUIV_COM")) continue;
    v.remove_prefix(8);
    std::size_t digits = 0;
    while (digits < v.size() && v[digits] >= '0' && v[digits] <= '9') ++digits;
    if (digits > 0 && v.substr(digits) == "=stdio") return true;
  }
  return false;
}

}  // namespace quiv::platform
