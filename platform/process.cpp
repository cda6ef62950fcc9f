/*
 * Runs a program and blocks until it ends, with the door's signals held back for the whole span.
 * RunProgram settles which file to start, builds the argument and environment arrays, spawns with
 * the signal state the program should see, then reaps it and turns the wait status into one
 * number. HeldSignals brackets the spawn and the wait, and its saved mask is what the program
 * receives. ProgramEnvironment supplies the environment, rewriting at most one variable.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/dos_file.h"

extern char** environ;

namespace quiv::platform {
namespace {

// Unset and empty both come back as an empty string, so callers test only for empty.
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// Restores the door's signal state when the wait ends, whichever way it ends.
class HeldSignals {
 public:
  HeldSignals() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &oldInt_);
    sigaction(SIGQUIT, &ignore, &oldQuit_);
    sigset_t hold;
    sigemptyset(&hold);
    sigaddset(&hold, SIGTERM);
    sigaddset(&hold, SIGHUP);
    sigaddset(&hold, SIGCHLD);
    sigprocmask(SIG_BLOCK, &hold, &oldMask_);
  }
  ~HeldSignals() {
    sigaction(SIGINT, &oldInt_, nullptr);
    sigaction(SIGQUIT, &oldQuit_, nullptr);
    // Unblocking comes last: a SIGTERM or SIGHUP that arrived during the wait is delivered here.
    sigprocmask(SIG_SETMASK, &oldMask_, nullptr);
  }
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;
  const sigset_t& OldMask() const { return oldMask_; }

 private:
  struct sigaction oldInt_ {};
  struct sigaction oldQuit_ {};
  sigset_t oldMask_{};
};

}  // namespace

std::string CommandInterpreter() {
  std::string v = Env("COMSPEC");
  if (v.empty()) v = Env("SHELL");
  if (v.empty()) v = "/bin/sh";
  return v;
}

std::vector<std::string> ProgramEnvironment(const ProgramOptions& options) {
  std::string link;
  if (options.CallerPort >= 0 && options.CallerFd >= 0) {
    // Port 0 with descriptor 7 gives QUIV_COM1=fd:7.
    const std::string name = "QUIV_COM" + std::to_string(options.CallerPort + 1);
    // Only a listening link must change: the program cannot listen for a call that has
    // already come in. Every other kind names something the program can open itself.
    if (Env(name.c_str()).starts_with("listen:")) link = name + "=fd:" + std::to_string(options.CallerFd);
  }
  std::vector<std::string> env;
  // The prefix keeps its equals sign, so QUIV_COM1= does not match QUIV_COM10. With no link, npos
  // + 1 wraps to 0 and the prefix is empty, which would match every entry; hence the empty test in
  // the loop.
  const std::string_view replaced = std::string_view(link).substr(0, link.find('=') + 1);
  for (char** e = environ; e && *e; ++e) {
    if (!link.empty() && std::string_view(*e).starts_with(replaced)) continue;
    env.emplace_back(*e);
  }
  if (!link.empty()) env.push_back(link);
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
  // These pointers borrow from program and argv, which must stay unchanged until the spawn
  // returns.
  args.push_back(program.data());
  for (std::size_t i = 1; i < argv.size(); ++i) args.push_back(const_cast<char*>(argv[i].c_str()));
  args.push_back(nullptr);

  HeldSignals held;
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  // Ignored signals stay ignored across exec, so without this the program would inherit the
  // SIG_IGN that HeldSignals has just set.
  for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE, SIGCHLD}) sigaddset(&defaults, sig);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setsigmask(&attr, &held.OldMask());
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (options.TerminalFd >= 0) {
    for (int fd = 0; fd <= 2; ++fd) posix_spawn_file_actions_adddup2(&actions, options.TerminalFd, fd);
  }
  // A dup2 onto itself clears close-on-exec in the program only.
  if (options.CallerFd > 2) posix_spawn_file_actions_adddup2(&actions, options.CallerFd, options.CallerFd);

  // Filled completely before pointers are taken, since growing the vector could move the strings.
  std::vector<std::string> envText = ProgramEnvironment(options);
  std::vector<char*> envp;
  envp.reserve(envText.size() + 1);
  for (std::string& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);

  pid_t pid = -1;
  const int rc = searchPath ? posix_spawnp(&pid, program.c_str(), &actions, &attr, args.data(), envp.data())
                            : posix_spawn(&pid, program.c_str(), &actions, &attr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  // The spawn calls return their error instead of setting errno; Started stays false and there is
  // no child to wait for.
  if (rc != 0) return result;

  result.Started = true;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return result;
  }
  // Exit code 3 gives 3; death by SIGKILL (9) gives 137.
  if (WIFEXITED(status)) result.Status = WEXITSTATUS(status);
  else if (WIFSIGNALED(status)) result.Status = 128 + WTERMSIG(status);
  return result;
}

}  // namespace quiv::platform
