#include "kit/sysop/run_command.h"

#include "kit/bbsfiles/bbs_files.h"
#include "kit/bbsfiles/call_slices.h"
#include "kit/comm/fossil.h"
#include "kit/comm/link_slice.h"
#include "kit/hostmode/host_slice.h"
#include "kit/input/input_slices.h"
#include "kit/input/watchdog.h"
#include "kit/res/res_slices.h"
#include "kit/sysop/status_bar.h"
#include "kit/util/door_edges.h"
#include "kit/util/idle.h"
#include "kit/util/program_end.h"
#include "platform/console.h"
#include "platform/dos_file.h"
#include "platform/fossil_driver.h"
#include "platform/process.h"

namespace quiv {
namespace {

constexpr int kPathNotFound = 3;

void ChangeDirectoryOrFail(std::string_view dir) {
  if (!platform::ChangeDirectory(dir)) RunTimeError(kPathNotFound);
}

}  // namespace

StarCodeValues CallerStarCodes(const CallMode& mode, const CallRecords& records) {
  const auto& x = records.ExitInfo.Bytes;
  StarCodeValues v;
  v.BaudRate = GetWord(x, exitinfo::BaudRate);
  v.CommandInterpreter = platform::CommandInterpreter();
  v.UserName = GetPString(x, exitinfo::UserName);
  v.AnsiOn = mode.Terminal.Ansi;
  v.NodeNumber = mode.NodeNumber;
  v.ComPortNumber = mode.ComPortNumber;
  v.UserRecord = GetInteger(x, exitinfo::UserRecord);
  v.TimeLimit = GetWord(x, exitinfo::TimeLimit);
  return v;
}

void RunCommand(WatchSlice& watch, DoorEdges& edges, CallMode& mode, CallRecords& records, LinkSlice& link,
                const CallPaths& paths, const HostSlice& host, const LanguageSlice& language,
                std::string_view commandLine, CallerLinkTo linkTo) {
  const StarExpansion line = ExpandStarCodes(commandLine, CallerStarCodes(mode, records));
  const bool wasFrozen = watch.ClockFrozen;
  watch.ClockFrozen = true;
  const std::uint8_t page = StatusPage(records);

  // The program sees the caller as the door has it now; a host's drop file is not rewritten.
  if (!host.Host) WriteExitInfo(paths, records, *edges.Clock, *edges.Events);
  ShowStatusPage(edges, paths, mode, records, language, 10);
  const std::string returnDir = platform::CurrentDirectory();
  ChangeDirectoryOrFail(paths.StartDir);
  const std::vector<std::string> argv = CommandArguments(line);
  UpdateUserOn(paths, records);
  // There is no memory block to hand back on this platform: the program gets its own.
  if (!line.KeepPortOpen) DeinitFossil(link);

  const bool terminal = edges.Console && !edges.Console->IsHeadless();
  if (terminal) {
    RefreshConsole(edges, true);
    edges.Console->Suspend();
  }
  platform::ProgramOptions options;
  options.TerminalFd = terminal ? edges.Console->Descriptor() : -1;
  const bool remote = link.Fossil && link.Port != 255 && !mode.LocalMode;
  if (remote) options.CallerPort = link.Port;
  if (linkTo == CallerLinkTo::Nobody) {
    // The sysop's shell: without the sysop's terminal it reads and writes nothing of the
    // door's, whose standard channels may be the caller.
    options.DetachStdio = true;
  } else if (remote) {
    // The call's connection stays open across a release, so the program can take it over.
    options.CallerFd = link.Fossil->Descriptor();
    if (host.Host) options.CallerLink = host.Host->Backend;
  }
  // A program that cannot be started is not reported; the door goes on as if it had run.
  // One that the door's end (a signal) cut short is taken back from as any other: the call
  // then ends at the next safe point, with the screen and the record put back.
  if (!argv.empty()) platform::RunProgram(argv, options);
  if (terminal) edges.Console->Resume();

  OpenDoorPort(mode, records, link, edges);
  CountTicks(watch, edges);  // while still frozen: the program's time is not the caller's
  watch.InactivityTicks = 0;
  watch.InactivityMark = 0;
  ChangeDirectoryOrFail(returnDir);
  // Whatever the program changed in the record is taken over.
  if (!host.Host) ReadExitInfo(paths, mode, records, *edges.Events);
  if (line.ClearChat) SetBool(records.ExitInfo.Bytes, exitinfo::WantChat, false);
  RedrawStatusPage(edges, paths, mode, records, language, page);
  watch.ClockFrozen = wasFrozen;
  UpdateUserOn(paths, records);
}

}  // namespace quiv
