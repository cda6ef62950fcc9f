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
  s.HomeDir = home;

  // The whole directory: a cut one would read and write another directory's files.
  s.StartDir = platform::CurrentDirectory();
  s.DropDir = AddBackslash(s.StartDir);
  if (!s.DropDir.starts_with(s.StartDir))  // AddBackslash trimmed it (a name ending in blanks)
    s.DropDir = IsSeparator(s.StartDir.back()) ? s.StartDir : s.StartDir + '/';

  s.KeyHookTable.fill(nullptr);
  s.HotKeysEnabled = true;
  InstallSysopHotKeys(s, s);
  s.ClockFrozen = false;
  s.ComPortNumber = 0;
  s.NodeNumber = 1;
}

void ExitHandler(DoorState& s) {
  if (s.ExitHandlerRan) return;
  s.ExitHandlerRan = true;
  if (s.DoorOpen) {
    // Page 10 gives the whole screen back; the caller's own page is what goes back.
    const std::uint8_t page = StatusPage(s);
    ShowStatusPage(s, s, s, s, s, kStatusBarOff);
    SetStatusPage(s, page);
    if (s.RunTimeErrorCode > 0)
      WriteLog(s, s, s, s, s, s, "Runtime error " + IntToStr(s.RunTimeErrorCode) + " at " + Hex4(s.ErrorSegment) +
                      ":" + Hex4(s.ErrorOffset) + " within door, back to the BBS.");
    if (!s.FailureText.empty()) ReportFailure(s, s, s, s, s, s, FailureLine(s.FailureText));
    if (CarrierPresent(s)) {
      FlushOutput(s);
      RefreshConsole(s, true);  // the last words are on the sysop's screen while they drain
      WaitOutputDrained(s);
    }
    if (!s.LocalMode) DeinitFossil(s);
    CloseLanguage(s);
    // Host mode writes nothing back: the host reads no EXITINFO.BBS. Without a record to
    // write this ends the program at once; a file that refuses the record is reported, and
    // the remaining steps still run, so the activity file does not outlive the call.
    if (!s.Host) TryWriteExitInfo(s, s, *s.Clock, *s.Events);
    RestoreStandardChannels(s);
    ClearActivity(s, s, s, s);
  } else if (!s.FailureText.empty()) {
    // Before door open there is no log yet: standard error is the only place for the reason.
    s.FailureLines.push_back(FailureLine(s.FailureText));
  }
  platform::SpeakerOff();
  platform::ChangeDirectory(s.StartDir);
}

int RunDoor(DoorState& s, std::string_view programPath, void (*body)(DoorState&)) {
  int code = 0;
  const auto failed = [&](int number, std::uint16_t segment, std::uint16_t offset) {
    s.RunTimeErrorCode = number;
    s.ErrorSegment = segment;
    s.ErrorOffset = offset;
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
    s.FailureText = e.what();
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
  RefreshConsole(s, true);  // the last picture before the terminal is given back
  CloseMonitor(s);
  return code;
}

}  // namespace quiv
