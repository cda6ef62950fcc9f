#include "platform/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "platform/clock.h"
#include "platform/dos_file.h"
#include "platform/signals.h"

extern char** environ;

namespace quiv::platform {
namespace {

constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};
// How long a program that was hung up has to end before it is killed.
constexpr long kGraceMs = 2000;

// Unset and empty both come back as an empty string, so callers test only for empty.
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

bool NamesDescriptor(std::string_view link) { return link.starts_with("fd:") || link.starts_with("rawfd:"); }

void OnChild(int) {}

// The door's signals while it waits: the ending ones and SIGCHLD are let in only inside the
// wait (so none is slept through), SIGTTOU held while the terminal changes hands, and, when
// the program shares the door's process group, the terminal's SIGINT and SIGQUIT are the
// program's alone. Put back as found whichever way the wait ends.
class WaitSignals {
 public:
  explicit WaitSignals(bool sharedGroup) : shared_(sharedGroup) {
    struct sigaction child {};
    child.sa_handler = OnChild;
    sigemptyset(&child.sa_mask);
    sigaction(SIGCHLD, &child, &oldChild_);
    if (shared_) {
      struct sigaction ignore {};
      ignore.sa_handler = SIG_IGN;
      sigemptyset(&ignore.sa_mask);
      sigaction(SIGINT, &ignore, &oldInt_);
      sigaction(SIGQUIT, &ignore, &oldQuit_);
    }
    sigset_t hold;
    sigemptyset(&hold);
    for (int sig : kEndingSignals) sigaddset(&hold, sig);
    sigaddset(&hold, SIGCHLD);
    sigaddset(&hold, SIGTTOU);
    sigprocmask(SIG_BLOCK, &hold, &oldMask_);
    during_ = oldMask_;
    for (int sig : kEndingSignals) sigdelset(&during_, sig);
    sigdelset(&during_, SIGCHLD);
  }
  ~WaitSignals() {
    sigprocmask(SIG_SETMASK, &oldMask_, nullptr);
    sigaction(SIGCHLD, &oldChild_, nullptr);
    if (shared_) {
      sigaction(SIGINT, &oldInt_, nullptr);
      sigaction(SIGQUIT, &oldQuit_, nullptr);
    }
  }
  WaitSignals(const WaitSignals&) = delete;
  WaitSignals& operator=(const WaitSignals&) = delete;
  const sigset_t& OldMask() const { return oldMask_; }
  // Sleeps until a signal comes or ms pass (-1: no limit).
  void Sleep(long ms) const {
    if (ms < 0) {
      ::ppoll(nullptr, 0, nullptr, &during_);
      return;
    }
    const timespec ts{ms / 1000, (ms % 1000) * 1000000};
    ::ppoll(nullptr, 0, &ts, &during_);
  }

 private:
  bool shared_;
  struct sigaction oldChild_ {};
  struct sigaction oldInt_ {};
  struct sigaction oldQuit_ {};
  sigset_t oldMask_{};
  sigset_t during_{};
};

// Waits for pid; true when it ended (status set). With limitMs >= 0, gives up after that
// long; with stopOnEnd, as soon as an ending signal has come.
bool WaitFor(pid_t pid, int& status, const WaitSignals& signals, long limitMs, bool stopOnEnd) {
  const std::int64_t until = MonotonicMs() + limitMs;
  for (;;) {
    const pid_t w = ::waitpid(pid, &status, WNOHANG);
    if (w == pid) return true;
    if (w < 0 && errno != EINTR) return true;  // not ours to wait for any more
    if (stopOnEnd && EndSignalled()) return false;
    long left = -1;
    if (limitMs >= 0) {
      left = static_cast<long>(until - MonotonicMs());
      if (left <= 0) return false;
    }
    signals.Sleep(left);
  }
}

// The program's group is hung up as a terminal's hang-up would; what outlives the grace
// is killed. Signals to the pid as well: the group may not be made yet.
void EndProgramGroup(pid_t pid, int& status, const WaitSignals& signals) {
  for (int sig : {SIGHUP, SIGCONT}) {
    ::killpg(pid, sig);
    ::kill(pid, sig);
  }
  if (WaitFor(pid, status, signals, kGraceMs, false)) {
    ::killpg(pid, SIGKILL);  // what it left behind in its group
    return;
  }
  ::killpg(pid, SIGKILL);
  ::kill(pid, SIGKILL);
  WaitFor(pid, status, signals, -1, false);
}

// Between fork and exec: only calls that are safe there. Reports a failed exec's errno on
// the pipe.
[[noreturn]] void StartChild(const char* program, char* const* args, char* const* envp, bool searchPath,
                             const ProgramOptions& options, int nullFd, bool ownGroup, int foregroundFd,
                             pid_t door, const sigset_t& mask, int report) {
  // Should the door die without ending us (SIGKILL, a crash), the program is hung up.
  ::prctl(PR_SET_PDEATHSIG, SIGHUP);
  if (::getppid() != door) ::_exit(127);
  if (ownGroup) {
    ::setpgid(0, 0);
    if (foregroundFd >= 0) ::tcsetpgrp(foregroundFd, ::getpid());
  }
  const int stdioFd = options.TerminalFd >= 0 ? options.TerminalFd : options.DetachStdio ? nullFd : -1;
  if (stdioFd >= 0)
    for (int fd = 0; fd <= 2; ++fd) ::dup2(stdioFd, fd);
  if (options.CallerFd > 2) ::fcntl(options.CallerFd, F_SETFD, 0);  // handed over: open in the program
  for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE, SIGCHLD, SIGWINCH, SIGTTOU}) ::signal(sig, SIG_DFL);
  ::sigprocmask(SIG_SETMASK, &mask, nullptr);
  if (searchPath)
    ::execvpe(program, args, envp);
  else
    ::execve(program, args, envp);
  const int e = errno;
  [[maybe_unused]] const ssize_t n = ::write(report, &e, sizeof e);
  ::_exit(127);
}

}  // namespace

std::string CommandInterpreter() {
  std::string v = Env("COMSPEC");
  if (v.empty()) v = Env("SHELL");
  if (v.empty()) v = "/bin/sh";
  return v;
}

std::vector<std::string> ProgramEnvironment(const ProgramOptions& options) {
  std::string name;   // QUIV_COM<n>=
  std::string link;   // what it becomes; empty = left out
  bool replace = false;
  if (options.CallerPort >= 0) {
    name = "QUIV_COM" + std::to_string(options.CallerPort + 1) + "=";
    const std::string now = Env(name.substr(0, name.size() - 1).c_str());
    if (options.CallerFd >= 0) {
      // A listening link must change (the program cannot listen for a call that has
      // already come in), and a link the door took from a drop file is named; every other
      // kind names something the program can open itself.
      if (NamesDescriptor(options.CallerLink) && (now.empty() || now.starts_with("listen:")))
        link = options.CallerLink;
      else if (now.starts_with("listen:")) link = "fd:" + std::to_string(options.CallerFd);
      replace = !link.empty();
    } else {
      // Withheld: a descriptor the program does not have must not be named to it.
      replace = NamesDescriptor(now);
    }
  }
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e) {
    if (replace && std::string_view(*e).starts_with(name)) continue;
    env.emplace_back(*e);
  }
  if (replace && !link.empty()) env.push_back(name + link);
  return env;
}

ProgramResult RunProgram(const std::vector<std::string>& argv, const ProgramOptions& options) {
  ProgramResult result;
  if (argv.empty() || argv[0].empty()) return result;

  // A name with a separator or drive is a DOS-style path; a bare name is tried in the
  // current directory first, as the DOS loader does, then along PATH.
  std::string program = argv[0];
  bool searchPath = false;
  if (program.find_first_of("/\\:") != std::string::npos) {
    if (auto mapped = MapDosPath(program)) program = *mapped;
  } else if (auto here = MapDosPath(program); here && ::access(here->c_str(), X_OK) == 0) {
    program = here->front() == '/' ? *here : "./" + *here;
  } else {
    searchPath = true;
  }

  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  args.push_back(program.data());
  for (std::size_t i = 1; i < argv.size(); ++i) args.push_back(const_cast<char*>(argv[i].c_str()));
  args.push_back(nullptr);

  std::vector<std::string> envText = ProgramEnvironment(options);
  std::vector<char*> envp;
  envp.reserve(envText.size() + 1);
  for (std::string& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);

  const int nullFd = options.TerminalFd < 0 && options.DetachStdio ? ::open("/dev/null", O_RDWR | O_CLOEXEC) : -1;
  // The terminal the program reads: when it is the door's controlling terminal with the
  // door in front, the program's group takes the front while it runs (as a shell puts a
  // job there). On a controlling terminal the door does not have in front, a group of its
  // own would be stopped at its first read: the program stays in the door's group then.
  const int inFd = options.TerminalFd >= 0 ? options.TerminalFd : nullFd >= 0 ? nullFd : STDIN_FILENO;
  const pid_t front = ::isatty(inFd) ? ::tcgetpgrp(inFd) : -1;
  const bool foreground = front >= 0 && front == ::getpgrp();
  const bool ownGroup = front < 0 || foreground;
  const int foregroundFd = foreground ? inFd : -1;

  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) {
    if (nullFd >= 0) ::close(nullFd);
    return result;
  }
  WaitSignals signals(!ownGroup);
  const pid_t door = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0)
    StartChild(program.c_str(), args.data(), envp.data(), searchPath, options, nullFd, ownGroup, foregroundFd,
               door, signals.OldMask(), report[1]);
  ::close(report[1]);
  if (nullFd >= 0) ::close(nullFd);
  if (pid < 0) {
    ::close(report[0]);
    return result;
  }
  if (ownGroup) {
    // Also here, so that neither side races the other.
    ::setpgid(pid, pid);
    if (foregroundFd >= 0) ::tcsetpgrp(foregroundFd, pid);
  }
  int execError = 0;
  ssize_t got;
  do {
    got = ::read(report[0], &execError, sizeof execError);
  } while (got < 0 && errno == EINTR);
  ::close(report[0]);

  int status = 0;
  if (!WaitFor(pid, status, signals, -1, true)) {
    result.Ended = true;
    EndProgramGroup(pid, status, signals);
  }
  if (foregroundFd >= 0) ::tcsetpgrp(foregroundFd, ::getpgrp());  // SIGTTOU is held meanwhile
  if (got > 0) return result;  // the program could not be started
  result.Started = true;
  if (WIFEXITED(status)) result.Status = WEXITSTATUS(status);
  else if (WIFSIGNALED(status)) result.Status = 128 + WTERMSIG(status);
  return result;
}

}  // namespace quiv::platform
