#include "platform/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/clock.h"

namespace quiv::platform {
namespace {

volatile sig_atomic_t gTerminate = 0;
volatile sig_atomic_t gHangup = 0;
volatile sig_atomic_t gResize = 0;
volatile sig_atomic_t gEnds = 0;  // ending signals so far, for PollEndingOnce
// A byte written here by each ending signal wakes a wait that had just begun when it came.
int gWakeRead = -1, gWakeWrite = -1;
bool gInstalled = false;
bool gCrashInstalled = false;

// What the crash handler needs, kept where an async-signal-safe handler can read it.
struct CrashRestore {
  volatile sig_atomic_t Armed = 0;
  int Fd = -1;
  termios Saved{};
  char Reset[64] = {};
  std::size_t ResetLength = 0;
};
CrashRestore gRestore;

// A file of ours that must not outlive the process (the monitor socket), for the crash
// handler and exit(); only the process that armed it removes it, never a forked child.
struct FileRemoval {
  volatile sig_atomic_t Armed = 0;
  pid_t Owner = 0;
  char Path[256] = {};
};
FileRemoval gRemoval;

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void Ended() {
  gEnds = gEnds + 1;
  if (gWakeWrite >= 0) {
    const int e = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(gWakeWrite, &byte, 1);  // a full pipe wakes already
    errno = e;
  }
}
void OnTerminate(int) {
  gTerminate = 1;
  Ended();
}
void OnHangup(int) {
  gHangup = 1;
  Ended();
}

void DrainWake() {
  char buf[64];
  while (gWakeRead >= 0 && ::read(gWakeRead, buf, sizeof buf) > 0) {
  }
}
void OnResize(int) { gResize = 1; }

// Async-signal-safe (write and tcsetattr only); the results do not matter any more. Also
// run at exit(), which skips the console's destructor.
void PutTerminalBack() {
  if (!gRestore.Armed) return;
  gRestore.Armed = 0;
  [[maybe_unused]] const ssize_t n = ::write(gRestore.Fd, gRestore.Reset, gRestore.ResetLength);
  ::tcsetattr(gRestore.Fd, TCSANOW, &gRestore.Saved);
}

void RemoveArmedFile() {
  if (!gRemoval.Armed || ::getpid() != gRemoval.Owner) return;
  gRemoval.Armed = 0;
  ::unlink(gRemoval.Path);
}

void OnCrash(int sig) {
  PutTerminalBack();
  RemoveArmedFile();
  // SA_RESETHAND has put the default action back: die of the same signal.
  ::raise(sig);
}

void Install(int sig, void (*handler)(int), int flags) {
  struct sigaction sa{};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = flags;  // no SA_RESTART: a signal wakes the idle poll at once
  ::sigaction(sig, &sa, nullptr);
}

void InstallCrashHandlers() {
  if (gCrashInstalled) return;
  gCrashInstalled = true;
  for (int sig : kCrashSignals) Install(sig, OnCrash, SA_RESETHAND | SA_NODEFER);
  std::atexit([] {
    PutTerminalBack();
    RemoveArmedFile();
  });
}

}  // namespace

void InstallSignalHandlers() {
  if (gInstalled) return;
  gInstalled = true;
  int wake[2];
  if (::pipe2(wake, O_NONBLOCK | O_CLOEXEC) == 0) {
    gWakeRead = wake[0];
    gWakeWrite = wake[1];
  }
  Install(SIGTERM, OnTerminate, 0);
  Install(SIGINT, OnTerminate, 0);
  Install(SIGHUP, OnHangup, 0);
  Install(SIGWINCH, OnResize, 0);
  Install(SIGPIPE, SIG_IGN, 0);
}

bool TerminateRequested() { return gTerminate != 0; }
bool HangupSignalled() { return gHangup != 0; }
bool EndSignalled() { return gTerminate != 0 || gHangup != 0; }

namespace {

// The ending signals are held between the look at their flags and the wait, and let in
// only inside ppoll: one that comes in between cannot be slept through.
class EndingHeld {
 public:
  EndingHeld() {
    sigset_t ending;
    sigemptyset(&ending);
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&ending, sig);
    ::sigprocmask(SIG_BLOCK, &ending, &old_);
    during_ = old_;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigdelset(&during_, sig);
  }
  ~EndingHeld() {
    const int e = errno;
    ::sigprocmask(SIG_SETMASK, &old_, nullptr);
    errno = e;
  }
  EndingHeld(const EndingHeld&) = delete;
  EndingHeld& operator=(const EndingHeld&) = delete;
  const sigset_t* During() const { return &during_; }

 private:
  sigset_t old_{}, during_{};
};

}  // namespace

int PollEndingOnce(pollfd* fds, nfds_t count, int timeoutMs, EndsSeen& seen) {
  if (gEnds != seen.Count) {
    seen.Count = gEnds;
    DrainWake();
    errno = EINTR;
    return -1;
  }
  if (gWakeRead < 0) return ::poll(fds, count, timeoutMs);
  // plain poll(), the wake pipe beside the waiter's descriptors: a time-faking preload
  // scales poll()'s timeout as it scales the clock.
  thread_local std::vector<pollfd> all;
  all.assign(fds, fds + count);
  all.push_back(pollfd{gWakeRead, POLLIN, 0});
  int n = ::poll(all.data(), all.size(), timeoutMs);
  const int e = errno;
  for (nfds_t i = 0; i < count; ++i) fds[i].revents = all[i].revents;
  if (n > 0 && all.back().revents != 0) {
    DrainWake();
    --n;
  }
  const bool ended = gEnds != seen.Count;
  seen.Count = gEnds;  // one that came during this wait has ended it
  if (n < 0 || (n == 0 && ended)) {
    errno = n < 0 ? e : EINTR;
    return -1;
  }
  return n;
}

int PollUntil(pollfd* fds, nfds_t count, std::int64_t deadlineMs) {
  const EndingHeld held;
  int n = 0;
  for (;;) {
    if (EndSignalled()) {
      n = -1;
      errno = EINTR;
      break;
    }
    const std::int64_t left = deadlineMs - MonotonicMs();
    if (left <= 0) {
      n = 0;
      break;
    }
    const timespec ts{static_cast<time_t>(left / 1000), static_cast<long>(left % 1000) * 1000000};
    n = ::ppoll(fds, count, &ts, held.During());
    if (n >= 0 || errno != EINTR) break;
  }
  return n;
}
bool TakeResizeSignal() {
  if (!gResize) return false;
  gResize = 0;
  return true;
}
void SetTerminateRequested(bool on) { gTerminate = on ? 1 : 0; }
void SetHangupSignalled(bool on) { gHangup = on ? 1 : 0; }

void ArmTerminalRestore(int fd, const termios& saved, const char* resetBytes) {
  gRestore.Armed = 0;
  gRestore.Fd = fd;
  gRestore.Saved = saved;
  gRestore.ResetLength = std::min(std::strlen(resetBytes), sizeof gRestore.Reset);
  std::memcpy(gRestore.Reset, resetBytes, gRestore.ResetLength);
  gRestore.Armed = 1;
  InstallCrashHandlers();
}

void DisarmTerminalRestore() { gRestore.Armed = 0; }

void ArmFileRemoval(const std::string& path) {
  gRemoval.Armed = 0;
  if (path.size() >= sizeof gRemoval.Path) return;
  std::memcpy(gRemoval.Path, path.c_str(), path.size() + 1);
  gRemoval.Owner = ::getpid();
  gRemoval.Armed = 1;
  InstallCrashHandlers();
}

void DisarmFileRemoval() { gRemoval.Armed = 0; }

}  // namespace quiv::platform
