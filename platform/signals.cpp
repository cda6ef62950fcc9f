#include "platform/signals.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/clock.h"

namespace quiv::platform {
namespace {

volatile sig_atomic_t gTerminate = 0;
volatile sig_atomic_t gHangup = 0;
volatile sig_atomic_t gResize = 0;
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

void OnTerminate(int) { gTerminate = 1; }
void OnHangup(int) { gHangup = 1; }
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
  Install(SIGTERM, OnTerminate, 0);
  Install(SIGINT, OnTerminate, 0);
  Install(SIGHUP, OnHangup, 0);
  Install(SIGWINCH, OnResize, 0);
  Install(SIGPIPE, SIG_IGN, 0);
}

bool TerminateRequested() { return gTerminate != 0; }
bool HangupSignalled() { return gHangup != 0; }
bool EndSignalled() { return gTerminate != 0 || gHangup != 0; }

int PollUntil(pollfd* fds, nfds_t count, std::int64_t deadlineMs) {
  // The ending signals are held between the look at their flags and the wait, and let in
  // only inside ppoll: one that comes in between cannot be slept through.
  sigset_t ending;
  sigemptyset(&ending);
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&ending, sig);
  sigset_t old;
  ::sigprocmask(SIG_BLOCK, &ending, &old);
  sigset_t during = old;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigdelset(&during, sig);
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
    n = ::ppoll(fds, count, &ts, &during);
    if (n >= 0 || errno != EINTR) break;
  }
  const int e = errno;
  ::sigprocmask(SIG_SETMASK, &old, nullptr);
  errno = e;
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
