// Running another program while the door waits for it: the command interpreter, and the
// program started in a process group of its own that goes when the door goes. The
// arguments come whole from the command line's star-code expansion; handing the sysop's
// terminal over (cooked mode) and back is the console's job.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quiv::platform {

// COMSPEC, else SHELL, else /bin/sh.
std::string CommandInterpreter();

struct ProgramOptions {
  // Becomes the program's standard input, output and error; -1 keeps the door's.
  int TerminalFd = -1;
  // With no terminal: standard input, output and error are /dev/null instead of the door's
  // (which may be the caller's link).
  bool DetachStdio = false;
  // The caller's connection (0-based port number and its descriptor, -1 = none): the
  // descriptor is left open in the program at its number, and CallerLink ("fd:N",
  // "rawfd:N"; empty = as the environment has it) becomes its QUIV_COM<n>, so that a door
  // started from here takes the same call. With CallerPort set and no CallerFd the link is
  // withheld: no descriptor of it, and a QUIV_COM<n> naming one is left out.
  int CallerPort = -1;
  int CallerFd = -1;
  std::string CallerLink;
};

struct ProgramResult {
  bool Started = false;
  int Status = -1;       // exit code, or 128 + signal number
  bool Ended = false;    // the door's end (SIGTERM, SIGINT, SIGHUP) ended the program
};

// Starts argv[0] (a name without a slash is looked for in the current directory, then
// along PATH) and waits for it. The program runs in a process group of its own, in the
// foreground of its terminal while it runs, so the sysop's Ctrl-C is the program's alone;
// it keeps no descriptor of the door but those handed over. SIGTERM, SIGINT or SIGHUP to
// the door ends the wait at once: the program's group is hung up (SIGHUP, then SIGKILL
// after a grace), and Ended is set. Should the door die first, the program gets SIGHUP.
ProgramResult RunProgram(const std::vector<std::string>& argv, const ProgramOptions& options = {});

// The program's environment: the door's, with the caller's link handed on or left out
// (see above).
std::vector<std::string> ProgramEnvironment(const ProgramOptions& options);

}  // namespace quiv::platform
