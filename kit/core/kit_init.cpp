#include "kit/core/kit_init.h"

#include <exception>
#include <new>
#include <string>

#include "base/quoted_bytes.h"
#include "kit/bbsfiles/bbs_files.h"
#include "kit/core/sysop_keys.h"
#include "kit/comm/fossil.h"
#include "kit/util/idle.h"
#include "kit/res/door_log.h"
#include "kit/res/language.h"
#include "kit/sysop/monitor.h"
#include "kit/sysop/status_bar.h"
#include "kit/sysop/sysop_console.h"
#include "kit/term/door_output.h"
#include "kit/util/program_end.h"
#include "kit/util/strings.h"
#include "platform/console.h"
#include "platform/dos_file.h"
#include "platform/signals.h"

namespace quiv {
namespace {

constexpr std::uint8_t kStatusBarOff = 10;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::string Hex4(std::uint16_t v) {
  return HexByte(static_cast<std::uint8_t>(v >> 8)) + HexByte(static_cast<std::uint8_t>(v));
}

std::string FailureLine(const std::string& what) {
  return "the door ended on an exception: " + QuoteBytes(what);
}

}  // namespace

void KitInit(DoorState& s, std::string_view programPath) {
  // The exit handler itself is RunDoor's; what it needs from the system are the signals.
  platform::InstallSignalHandlers();

  std::string home(programPath);
  if (!home.empty() && !IsSeparator(home.front()) && !(home.size() > 1 && home[1] == ':'))
    home = AddBackslash(platform::CurrentDirectory()) + home;
  while (!home.empty() && !IsSeparator(home.back())) home.pop_back();
  s.Paths.HomeDir = home;

  // The whole directory: a cut one would read and write another directory's files.
  s.Paths.StartDir = platform::CurrentDirectory();
  s.Paths.DropDir = AddBackslash(s.Paths.StartDir);
  if (!s.Paths.DropDir.starts_with(s.Paths.StartDir))  // AddBackslash trimmed it (a name ending in blanks)
    s.Paths.DropDir = IsSeparator(s.Paths.StartDir.back()) ? s.Paths.StartDir : s.Paths.StartDir + '/';

  s.Keys.KeyHookTable.fill(nullptr);
  s.Keys.HotKeysEnabled = true;
  InstallSysopHotKeys(s.Keys, s);
  s.Watch.ClockFrozen = false;
  s.Mode.ComPortNumber = 0;
  s.Mode.NodeNumber = 1;
}

void ExitHandler(DoorState& s) {
  if (s.Edges.End.ExitHandlerRan) return;
  s.Edges.End.ExitHandlerRan = true;
  if (s.Mode.DoorOpen) {
    // Page 10 gives the whole screen back; the caller's own page is what goes back.
    const std::uint8_t page = StatusPage(s.Records);
    ShowStatusPage(s.Edges, s.Paths, s.Mode, s.Records, s.Language, kStatusBarOff);
    SetStatusPage(s.Records, page);
    if (s.Edges.End.RunTimeErrorCode > 0)
      WriteLog(s.Log, s.Edges, s.Mode, s.Records, s.HostMode, s.Language,
               "Runtime error " + IntToStr(s.Edges.End.RunTimeErrorCode) + " at " + Hex4(s.Edges.End.ErrorSegment) +
                   ":" + Hex4(s.Edges.End.ErrorOffset) + " within door, back to the BBS.");
    if (!s.Edges.End.FailureText.empty())
      ReportFailure(s.Log, s.Edges, s.Mode, s.Records, s.HostMode, s.Language, FailureLine(s.Edges.End.FailureText));
    if (CarrierPresent(s.Link)) {
      FlushOutput(s.Channels);
      RefreshConsole(s.Edges, true);  // the last words are on the sysop's screen while they drain
      WaitOutputDrained(s.Link);
    }
    if (!s.Mode.LocalMode) DeinitFossil(s.Link);
    CloseLanguage(s.Language);
    // Host mode writes nothing back: the host reads no EXITINFO.BBS. Without a record to
    // write this ends the program at once; a file that refuses the record is reported, and
    // the remaining steps still run, so the activity file does not outlive the call.
    if (!s.HostMode.Host) TryWriteExitInfo(s.Paths, s.Records, *s.Edges.Clock, *s.Edges.Events);
    RestoreStandardChannels(s.Channels);
    ClearActivity(s.Log, s.Paths, s.Mode, s.Records);
  } else if (!s.Edges.End.FailureText.empty()) {
    // Before door open there is no log yet: standard error is the only place for the reason.
    s.Edges.End.FailureLines.push_back(FailureLine(s.Edges.End.FailureText));
  }
  platform::SpeakerOff();
  platform::ChangeDirectory(s.Paths.StartDir);
}

int RunDoor(DoorState& s, std::string_view programPath, void (*body)(DoorState&)) {
  int code = 0;
  const auto failed = [&](int number, std::uint16_t segment, std::uint16_t offset) {
    s.Edges.End.RunTimeErrorCode = number;
    s.Edges.End.ErrorSegment = segment;
    s.Edges.End.ErrorOffset = offset;
    code = number;
  };
  try {
    KitInit(s, programPath);
    body(s);
  } catch (const ProgramEnd& e) {
    code = e.Code;
  } catch (const RunTimeFailure& f) {
    failed(f.ErrorNumber, f.Segment, f.Offset);
  } catch (const std::bad_alloc&) {
    failed(kErrorHeapOverflow, 0, 0);
  } catch (const std::exception& e) {
    // A door's own exception: the error number alone would not tell the sysop what went wrong.
    failed(kErrorUnhandled, 0, 0);
    s.Edges.End.FailureText = e.what();
  } catch (...) {
    failed(kErrorUnhandled, 0, 0);
  }
  try {
    ExitHandler(s);
  } catch (const ProgramEnd&) {
    code = 0;  // the handler ended the program itself (no record to write back)
  } catch (const RunTimeFailure& f) {
    code = f.ErrorNumber;
  } catch (const std::bad_alloc&) {
    code = kErrorHeapOverflow;
  } catch (...) {
    code = kErrorUnhandled;
  }
  RefreshConsole(s.Edges, true);  // the last picture before the terminal is given back
  CloseMonitor(s.Edges);
  return code;
}

}  // namespace quiv
