// Running another program while the door waits for it: the command interpreter and the
// spawn with the door's signals held back. The arguments come whole from the command line's
// star-code expansion; handing the sysop's terminal over (cooked mode) and back is the
// console's job.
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
  // The caller's connection (0-based port number and its descriptor, -1 = none): the
  // descriptor is left open in the program, and a caller that came in on a listen: link
  // is handed on as QUIV_COM<n>=fd:N, so a door started from here takes the same call.
  int CallerPort = -1;
  int CallerFd = -1;
};

struct ProgramResult {
  bool Started = false;
  int Status = -1;  // exit code, or 128 + signal number
};

// Starts argv[0] (a name without a slash is looked for in the current directory, then
// along PATH) and waits for it. While it runs, SIGINT and SIGQUIT are the program's alone,
// and SIGTERM and SIGHUP wait: they reach the door once the program has ended.
ProgramResult RunProgram(const std::vector<std::string>& argv, const ProgramOptions& options = {});

// The program's environment: the door's, with the caller's link handed on (see above).
std::vector<std::string> ProgramEnvironment(const ProgramOptions& options);

}  // namespace quiv::platform
