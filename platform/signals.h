// Signals as the kit sees them: flags that its poll reads, never work done inside a
// handler. SIGTERM and SIGINT ask for an orderly end, SIGHUP means the line (or the
// sysop's terminal) is gone, SIGWINCH asks for a full repaint, SIGPIPE is ignored (a
// failed write is seen where it happens). A crash signal puts the sysop's terminal back
// to its cooked modes before the process dies of it.
#pragma once

#include <poll.h>
#include <termios.h>

#include <cstdint>
#include <string>

namespace quiv::platform {

// Idempotent; installed by the kit at program start.
void InstallSignalHandlers();
bool TerminateRequested();
bool HangupSignalled();
// SIGTERM, SIGINT or SIGHUP has come: the call is to end, and no wait goes on.
bool EndSignalled();
// poll() until deadlineMs (on MonotonicMs's clock) that SIGTERM, SIGINT or SIGHUP ends at
// once, also one that came just before: then -1 with errno EINTR. Any other signal neither
// shortens the wait nor starts its time again. 0 when the deadline passed.
int PollUntil(pollfd* fds, nfds_t count, std::int64_t deadlineMs);
// The door's own waits: each ending signal ends one wait, the one it comes in or, when it
// came just before, the next (-1 with errno EINTR); after that they wait again, so what
// the end still sends can drain. Any other signal cuts a wait short too (EINTR), as
// poll() does. timeoutMs < 0: no limit. seen is the waiter's count of the signals it has
// been ended by.
struct EndsSeen {
  int Count = 0;
};
int PollEndingOnce(pollfd* fds, nfds_t count, int timeoutMs, EndsSeen& seen);
// True once per SIGWINCH.
bool TakeResizeSignal();
// For tests: as if the signal had arrived (or had not).
void SetTerminateRequested(bool on);
void SetHangupSignalled(bool on);

// The terminal to put back if the process dies of SIGSEGV, SIGBUS, SIGFPE, SIGILL or
// SIGABRT: its descriptor, its modes as found, and the bytes that reset colours, cursor
// and screen. Arming installs the crash handlers; one terminal at a time.
void ArmTerminalRestore(int fd, const termios& saved, const char* resetBytes);
void DisarmTerminalRestore();

// A file to remove if the process dies of one of those signals or leaves through exit()
// (its owner removes it on every ordinary end); one at a time.
void ArmFileRemoval(const std::string& path);
void DisarmFileRemoval();

}  // namespace quiv::platform
