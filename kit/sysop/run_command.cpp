#include "kit/sysop/run_command.h"

#include "kit/bbsfiles/bbs_files.h"
#include "kit/comm/fossil.h"
#include "kit/util/idle.h"
#include "kit/input/watchdog.h"
#include "kit/sysop/status_bar.h"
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

void RunCommand(SysopState& s, std::string_view commandLine, CallerLinkTo link) {
  const StarExpansion line = ExpandStarCodes(commandLine, CallerStarCodes(s, s));
  const bool wasFrozen = s.ClockFrozen;
  s.ClockFrozen = true;
  const std::uint8_t page = StatusPage(s);

  // The program sees the caller as the door has it now; a host's drop file is not rewritten.
  if (!s.Host) WriteExitInfo(s, s, *s.Clock, *s.Events);
  ShowStatusPage(s, s, s, s, s, 10);
  const std::string returnDir = platform::CurrentDirectory();
  ChangeDirectoryOrFail(s.StartDir);
  const std::vector<std::string> argv = CommandArguments(line);
  UpdateUserOn(s, s);
  // There is no memory block to hand back on this platform: the program gets its own.
  if (!line.KeepPortOpen) DeinitFossil(s);

  const bool terminal = s.Console && !s.Console->IsHeadless();
  if (terminal) {
    RefreshConsole(s, true);
    s.Console->Suspend();
  }
  platform::ProgramOptions options;
  options.TerminalFd = terminal ? s.Console->Descriptor() : -1;
  const bool remote = s.Fossil && s.Port != 255 && !s.LocalMode;
  if (remote) options.CallerPort = s.Port;
  if (link == CallerLinkTo::Nobody) {
    // The sysop's shell: without the sysop's terminal it reads and writes nothing of the
    // door's, whose standard channels may be the caller.
    options.DetachStdio = true;
  } else if (remote) {
    // The call's connection stays open across a release, so the program can take it over.
    options.CallerFd = s.Fossil->Descriptor();
    if (s.Host) options.CallerLink = s.Host->Backend;
  }
  // A program that cannot be started is not reported; the door goes on as if it had run.
  // One that the door's end (a signal) cut short is taken back from as any other: the call
  // then ends at the next safe point, with the screen and the record put back.
  if (!argv.empty()) platform::RunProgram(argv, options);
  if (terminal) s.Console->Resume();

  OpenDoorPort(s, s, s, s);
  CountTicks(s, s);  // while still frozen: the program's time is not the caller's
  s.InactivityTicks = 0;
  s.InactivityMark = 0;
  ChangeDirectoryOrFail(returnDir);
  if (!s.Host) ReadExitInfo(s, s, s, *s.Events);  // whatever the program changed in the record is taken over
  if (line.ClearChat) SetBool(s.ExitInfo.Bytes, exitinfo::WantChat, false);
  RedrawStatusPage(s, s, s, s, s, page);
  s.ClockFrozen = wasFrozen;
  UpdateUserOn(s, s);
}

}  // namespace quiv
