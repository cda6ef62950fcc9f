/*
 * Starts real programs, mostly small shell scripts, and checks what comes back: whether they
 * started, their exit status, and whether a signal to the door cut them short. The scripts also
 * look from the inside at what they were given: standard channels, environment, open descriptors
 * and process group. Environment variables and signal flags belong to the whole test process, so
 * the tests that change them save and restore, or clear them.
 */
#include "platform/process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/signals.h"

namespace quiv::platform {
namespace {

TEST(CommandInterpreter, ComSpecThenShellThenSh) {
  const char* comspec = std::getenv("COMSPEC");
  const char* shell = std::getenv("SHELL");
  // Copied because a later setenv or unsetenv may invalidate what getenv returned; from here on
  // the pointers only tell whether the variable was set.
  const std::string savedComspec = comspec ? comspec : "";
  const std::string savedShell = shell ? shell : "";
  ::setenv("COMSPEC", "/opt/x/cmd", 1);
  ::setenv("SHELL", "/bin/zsh", 1);
  EXPECT_EQ(CommandInterpreter(), "/opt/x/cmd");
  ::unsetenv("COMSPEC");
  EXPECT_EQ(CommandInterpreter(), "/bin/zsh");
  ::unsetenv("SHELL");
  EXPECT_EQ(CommandInterpreter(), "/bin/sh");
  if (comspec) ::setenv("COMSPEC", savedComspec.c_str(), 1);
  if (shell) ::setenv("SHELL", savedShell.c_str(), 1);
}

TEST(RunProgram, WaitsAndReportsTheExitCode) {
  const ProgramResult r = RunProgram({"/bin/sh", "-c", "exit 7"});
  EXPECT_TRUE(r.Started);
  EXPECT_EQ(r.Status, 7);
}

TEST(RunProgram, AProgramThatCannotStartIsReportedAsNotStarted) {
  // Three ways to fail: a path that does not exist, a bare name not found along PATH, and an empty
  // argument list.
  EXPECT_FALSE(RunProgram({"/no/such/program"}).Started);
  EXPECT_FALSE(RunProgram({"no-such-program-of-this-name"}).Started);
  EXPECT_FALSE(RunProgram({}).Started);
}

TEST(RunProgram, BareNamesAreFoundAlongPath) {
  EXPECT_EQ(RunProgram({"true"}).Status, 0);
  EXPECT_EQ(RunProgram({"false"}).Status, 1);
}

TEST(RunProgram, TheTerminalBecomesTheProgramsStandardChannels) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ProgramOptions options;
  options.TerminalFd = fds[1];
  const ProgramResult r = RunProgram({"/bin/sh", "-c", "echo out; echo err >&2"}, options);
  ::close(fds[1]);
  std::string got;
  char buf[64];
  // Reading ends only when no write end is open, so the door's own was closed first. The eight
  // bytes fit in the pipe, which lets RunProgram wait for the program before anyone reads.
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) got.append(buf, static_cast<std::size_t>(n));
  ::close(fds[0]);
  EXPECT_EQ(r.Status, 0);
  EXPECT_EQ(got, "out\nerr\n");
}

// A caller on a listen: link is handed on as the open descriptor; other links stay as named.
TEST(RunProgram, TheCallersConnectionIsHandedOn) {
  int sv[2];
  // Close-on-exec is set, so the program has this descriptor only if RunProgram hands it over on
  // purpose.
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv), 0);
  const char* old = std::getenv("QUIV_COM2");
  const std::string saved = old ? old : "";
  ::setenv("QUIV_COM2", "listen:127.0.0.1:2323", 1);
  ProgramOptions options;
  // Ports count from zero here: 1 goes with QUIV_COM2.
  options.CallerPort = 1;
  options.CallerFd = sv[0];
  const std::string fd = std::to_string(sv[0]);
  // The script writes its QUIV_COM2 to the descriptor of the same number, so one message proves
  // both that the variable was rewritten and that the descriptor is open.
  const ProgramResult r =
      RunProgram({"/bin/sh", "-c", "printf '%s' \"$QUIV_COM2\" >&" + fd}, options);
  EXPECT_EQ(r.Status, 0);
  char buf[64] = {};
  // The program has ended, so its text is already there; without waiting, a missing message shows
  // as an empty string and not as a hang.
  const ssize_t n = ::recv(sv[1], buf, sizeof buf - 1, MSG_DONTWAIT);
  EXPECT_EQ(std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0u), "fd:" + fd);

  ::setenv("QUIV_COM2", "serial:/dev/ttyS1", 1);
  // CallerFd is still set, but a serial link names a device and passes through unchanged.
  const std::vector<std::string> env = ProgramEnvironment(options);
  EXPECT_NE(std::find(env.begin(), env.end(), "QUIV_COM2=serial:/dev/ttyS1"), env.end());
  // A link the door took from a drop file is named to the program as the door has it.
  ::unsetenv("QUIV_COM2");
  options.CallerLink = "fd:" + fd;
  const std::vector<std::string> host = ProgramEnvironment(options);
  EXPECT_NE(std::find(host.begin(), host.end(), "QUIV_COM2=fd:" + fd), host.end());
  options.CallerLink = "stdio";
  // A stdio link leaves the variable out altogether.
  const std::vector<std::string> stdio = ProgramEnvironment(options);
  EXPECT_EQ(std::find_if(stdio.begin(), stdio.end(), [](const std::string& e) { return e.starts_with("QUIV_COM2="); }),
            stdio.end());
  options.CallerLink.clear();
  options.CallerFd = -1;
  ::setenv("QUIV_COM2", "listen:127.0.0.1:2323", 1);
  // With neither a link nor a descriptor to hand on, even a listen: setting stays as it was.
  const std::vector<std::string> none = ProgramEnvironment(options);
  EXPECT_NE(std::find(none.begin(), none.end(), "QUIV_COM2=listen:127.0.0.1:2323"), none.end());

  if (old) ::setenv("QUIV_COM2", saved.c_str(), 1);
  else ::unsetenv("QUIV_COM2");
  ::close(sv[0]);
  ::close(sv[1]);
}

// What a program sees of the door: a process group of its own, no descriptor the door did
// not hand over, and /dev/null for standard channels when detached.
TEST(RunProgram, TheProgramGetsItsOwnGroupAndOnlyWhatIsHandedOver) {
  // The fifth field of /proc/PID/stat is the process group. $$ inside $( ) is still the outer
  // shell's number, so both sides speak of the same process.
  EXPECT_EQ(RunProgram({"/bin/sh", "-c", "set -- $(cat /proc/$$/stat); [ \"$5\" = \"$$\" ]"}).Status, 0)
      << "the program leads a process group of its own";

  int sv[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv), 0);
  const char* old = std::getenv("QUIV_COM2");
  const std::string saved = old ? old : "";
  const std::string fd = std::to_string(sv[0]);
  ::setenv("QUIV_COM2", ("fd:" + fd).c_str(), 1);
  // CallerFd is not set although QUIV_COM2 names an open descriptor: the program must see neither
  // the descriptor nor the variable. Exit codes 3, 4 and 5 tell which check failed.
  ProgramOptions withheld;
  withheld.CallerPort = 1;
  withheld.DetachStdio = true;
  const std::string look = "[ -e /proc/$$/fd/" + fd + " ] && exit 3; [ -n \"$QUIV_COM2\" ] && exit 4; " +
                           "[ \"$(readlink /proc/$$/fd/0)\" = /dev/null ] || exit 5; exit 0";
  EXPECT_EQ(RunProgram({"/bin/sh", "-c", look}, withheld).Status, 0);

  if (old) ::setenv("QUIV_COM2", saved.c_str(), 1);
  else ::unsetenv("QUIV_COM2");
  ::close(sv[0]);
  ::close(sv[1]);
}

// A SIGTERM, SIGINT or SIGHUP to the door ends the program's wait at once: the program is
// hung up, or killed when it will not hang up; a program that ends by itself is waited for.
TEST(RunProgram, AnEndingSignalEndsTheProgram) {
  // Needed first: without handlers the scripts' signals to $PPID would end the test process
  // itself.
  InstallSignalHandlers();
  struct Row {
    const char* Name;
    std::string Script;
    int Status;
  };
  // A program ended by a signal reports 128 plus its number; status 5 would mean the sleep ran its
  // full 30 seconds. In the last row the ignored SIGHUP is inherited by sleep as well, so only
  // SIGKILL helps.
  const Row rows[] = {
      {"SIGTERM, hung up", "kill -TERM $PPID; sleep 30; exit 5", 128 + SIGHUP},
      {"SIGINT from outside", "kill -INT $PPID; sleep 30; exit 5", 128 + SIGHUP},
      {"SIGHUP", "kill -HUP $PPID; sleep 30; exit 5", 128 + SIGHUP},
      {"deaf to SIGHUP: killed", "trap '' HUP; kill -TERM $PPID; sleep 30; exit 5", 128 + SIGKILL},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    // Flags left from the row before would satisfy EndSignalled() without a new signal.
    SetTerminateRequested(false);
    SetHangupSignalled(false);
    const ProgramResult r = RunProgram({"/bin/sh", "-c", row.Script});
    EXPECT_TRUE(r.Started);
    EXPECT_TRUE(r.Ended);
    EXPECT_EQ(r.Status, row.Status);
    EXPECT_TRUE(EndSignalled());
  }
  SetTerminateRequested(false);
  SetHangupSignalled(false);
  // SIGWINCH reaches the door but is no ending signal, so the program is waited for and keeps its
  // own status.
  const ProgramResult quiet = RunProgram({"/bin/sh", "-c", "kill -WINCH $PPID; exit 6"});
  EXPECT_FALSE(quiet.Ended);
  EXPECT_EQ(quiet.Status, 6);
  // The program itself gets the default actions back.
  EXPECT_EQ(RunProgram({"/bin/sh", "-c", "kill -INT $$; exit 0"}).Status, 128 + SIGINT);
}

}  // namespace
}  // namespace quiv::platform
