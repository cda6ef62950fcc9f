#include "kit/core/door_main.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "base/quoted_bytes.h"
#include "kit/bbsfiles/bbs_files.h"  // FindFileViaEnv
#include "kit/core/kit_init.h"
#include "kit/hostmode/host_mode.h"
#include "kit/input/multitasker.h"
#include "kit/res/door_log.h"
#include "kit/util/strings.h"
#include "platform/console.h"
#include "platform/dos_file.h"
#include "platform/fossil_driver.h"

namespace quiv {

namespace {
constexpr int kUsageError = 2;
constexpr int kStartError = 1;
constexpr std::string_view kKitVersion = "QUIV v3.00";

// The program's own file, so that a symlink in PATH still finds the door's home directory.
std::string ProgramPath() {
  char buf[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

std::string ProgramName(int argc, char** argv) {
  std::string_view name = argc > 0 && argv && argv[0] ? argv[0] : "door";
  if (const std::size_t slash = name.rfind('/'); slash != std::string_view::npos) name.remove_prefix(slash + 1);
  return std::string(name);
}

void PrintUsage(std::FILE* to, const std::string& name) {
  std::fprintf(to,
               "usage: %s [DROPFILE | NODEDIR]\n"
               "  Without an argument the door runs in the current directory: RemoteAccess's\n"
               "  files (CONFIG.RA, EXITINFO.BBS, ...) or, where there is no CONFIG.RA and RA\n"
               "  is not set, a DOOR32.SYS, DOOR.SYS or DORINFO<n>.DEF found there.\n"
               "  DROPFILE  a DOOR32.SYS, DOOR.SYS or DORINFO<n>.DEF; the door runs in its directory\n"
               "  NODEDIR   the node directory to run in, as if started there\n"
               "  --help    this text;  --version  the version\n"
               "Environment:\n"
               "  QUIV_COM<n>           how COM port n reaches the caller: serial:DEVICE, fd:N,\n"
               "                        rawfd:N, stdio, listen:ADDRESS:PORT, connect:HOST:PORT\n"
               "                        (default serial:/dev/ttyS<n-1>; a drop file's port is COM1,\n"
               "                        and with none set a pty, socket or pipe on standard\n"
               "                        input and output is the caller)\n"
               "  QUIV_CONSOLE          the sysop's screen: a terminal device, or none\n"
               "  QUIV_MONITOR          a Unix socket serving the local screen (*N = the node)\n"
               "  QUIV_DRIVE_<L>        the directory of DOS drive L in the BBS's paths\n"
               "  QUIV_LISTEN_TIMEOUT   seconds listen: waits for a caller (120)\n"
               "  QUIV_CONNECT_TIMEOUT  seconds connect: tries to reach the host (30)\n"
               "  QUIV_CALLER_CHARSET   utf8: the caller's terminal speaks UTF-8 (default cp437)\n"
               "  QUIV_LOG              the log file in any mode (*N = the node); a host's call\n"
               "                        logs beside its drop file otherwise\n"
               "  QUIV_DATA             the directory every node of the door shares for its data\n"
               "                        (default: beside the program)\n"
               "  RA                    the RemoteAccess system directory (where CONFIG.RA is)\n"
               "  COMSPEC, SHELL        the sysop's shell and commands (else /bin/sh)\n"
               "Exit codes: 0 for every end of a call; 1 a start that cannot go on; 2 a wrong\n"
               "  command line; a run-time error number after an internal failure.\n"
               "More in the velto(1) manual page, true for every door on the QUIV kit.\n",
               name.c_str());
}

// What the command line asked for: where to run, and a drop file named outright.
struct StartPlace {
  std::string Directory;  // empty = stay
  std::string DropFile;   // empty = none named
};

// A start refused before the door opens: one line on standard error, and in the log when the
// sysop named one with QUIV_LOG (where the node is, and so its log, is not known here).
int RefuseStart(const std::string& name, const std::string& line) {
  std::fprintf(stderr, "%s: %s\n", name.c_str(), line.c_str());
  DoorState s;
  LogFailedStart(s.Log, s.Edges, s.Mode, s.Records, s.HostMode, s.Language, "", line);
  return kStartError;
}

std::optional<StartPlace> PlaceOf(const std::string& name, std::string_view arg) {
  StartPlace place;
  const std::string path(arg);
  if (platform::DirectoryExists(path)) {
    place.Directory = path;
    return place;
  }
  // Missing, a link loop, a FIFO, a device: the system's reason, and what was expected.
  if (const std::string why = platform::NotARegularFile(path); !why.empty()) {
    RefuseStart(name, path + ": " + why + " (expected a drop file or a node directory)");
    return std::nullopt;
  }
  const std::size_t slash = path.find_last_of("/\\");
  place.Directory = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  place.DropFile = slash == std::string::npos ? path : path.substr(slash + 1);
  return place;
}
}  // namespace

int DoorMain(void (*body)(DoorState&), int argc, char** argv) {
  const std::string name = ProgramName(argc, argv);
  StartPlace place;
  if (argc > 1) {
    const std::string_view arg = argv[1];
    if (arg == "--help" || arg == "-h") {
      PrintUsage(stdout, name);
      return 0;
    }
    if (arg == "--version") {
      std::printf("%s, a door on the %.*s door kit\n", name.c_str(), static_cast<int>(kKitVersion.size()),
                  kKitVersion.data());
      return 0;
    }
    // The argument at fault first: the usage alone leaves the sysop to guess which it was.
    const bool option = arg.starts_with("-") && arg.size() > 1;
    if (argc > 2 || option) {
      if (option)
        std::fprintf(stderr, "%s: unknown argument %s\n", name.c_str(), QuoteBytes(arg).c_str());
      else
        std::fprintf(stderr, "%s: one argument at most: %s is one too many\n", name.c_str(),
                     QuoteBytes(argv[2]).c_str());
      PrintUsage(stderr, name);
      return kUsageError;
    }
    const std::optional<StartPlace> found = PlaceOf(name, arg);
    if (!found) return kStartError;
    place = *found;
  }
  // The node directory is where the door runs, as the BBS would have started it there.
  if (!place.Directory.empty() && !platform::ChangeDirectory(place.Directory)) {
    return RefuseStart(name, place.Directory + ": cannot change into the directory");
  }

  DoorState state;
  state.Edges.End.ProgramName = name;
  // Host mode: a drop file named, or none of RemoteAccess's CONFIG.RA here but a host's.
  // RA set says this is a RemoteAccess node: without its CONFIG.RA the door halts as one
  // (a host's drop file beside it would take the call without writing its record back).
  std::optional<std::string> dropFile;
  const char* ra = std::getenv("RA");
  if (!place.DropFile.empty())
    dropFile = place.DropFile;
  else if (!FindFileViaEnv("Config.RA", "RA") && !(ra && *ra))
    dropFile = FindHostDropFile();
  // A node directory named outright must be one: RemoteAccess's or a host's.
  if (!place.Directory.empty() && !dropFile && !FindFileViaEnv("Config.RA", "RA") && !(ra && *ra)) {
    return RefuseStart(
        name,
        place.Directory + ": no drop file (DOOR32.SYS, DOOR.SYS or DORINFO<n>.DEF) nor CONFIG.RA in the directory");
  }
  // Messages name the whole path.
  if (dropFile && !dropFile->starts_with('/'))
    dropFile = platform::CurrentDirectory() + "/" + platform::MapDosPath(*dropFile).value_or(*dropFile);
  if (dropFile) {
    std::string error;
    state.HostMode.Host = PrepareHostSetup(*dropFile, error);
    if (!state.HostMode.Host) {
      std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
      // The node's directory is where the door runs now.
      LogFailedStart(state.Log, state.Edges, state.Mode, state.Records, state.HostMode, state.Language,
                     AddBackslash(platform::CurrentDirectory()), error);
      return kStartError;
    }
  }

  auto console = platform::Console::FromEnvironment(state.HostMode.Host && state.HostMode.Host->Backend == "stdio",
                                                    state.Edges.Poller);
  state.Edges.Console = console.get();
  DetectMultitasker(state.Multitasker);
  const int code = RunDoor(state, ProgramPath(), body);
  console->Restore();
  // After the terminal is given back, so that the lines follow the last picture.
  if (!platform::IsCallersLink(STDERR_FILENO, state.HostMode.Host ? state.HostMode.Host->Backend : std::string()))
    for (; state.Edges.End.FailureLinesSaid < state.Edges.End.FailureLines.size(); ++state.Edges.End.FailureLinesSaid)
      std::fprintf(stderr, "%s: %s\n", name.c_str(),
                   state.Edges.End.FailureLines[state.Edges.End.FailureLinesSaid].c_str());
  return code;
}

}  // namespace quiv
