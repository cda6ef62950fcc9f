#include "kit/core/open_door.h"

#include <cstdlib>

#include "kit/bbsfiles/bbs_files.h"
#include "kit/comm/fossil.h"
#include "kit/hostmode/host_mode.h"
#include "kit/input/key_input.h"
#include "kit/input/watchdog.h"
#include "kit/res/door_log.h"
#include "kit/res/language.h"
#include "kit/res/start_checks.h"
#include "kit/sysop/monitor.h"
#include "kit/sysop/status_bar.h"
#include "kit/term/door_output.h"
#include "kit/term/remote_encoder.h"
#include "kit/util/program_end.h"
#include "platform/console.h"

namespace quiv {

namespace {

constexpr std::uint8_t kPresetStatusBack = 7;
constexpr std::uint8_t kPresetChatFore = 7;

// Under a host the door's own directory is often not the host user's to write; the node's
// directory, where the host left the drop file, is.
std::string DefaultLogDir(const CallPaths& paths, const HostSlice& host) {
  if (!host.Host) return paths.HomeDir;
  const std::size_t slash = host.Host->DropFile.find_last_of("/\\");
  return slash == std::string::npos ? paths.DropDir : host.Host->DropFile.substr(0, slash + 1);
}

// The presets stay only where CONFIG.RA turns out shorter than their offsets.
// The image's log field holds 60 characters; the whole path is kept beside it so that a long
// home directory never sends the log to a cut, different file.
void PresetConfig(LogSlice& log, const CallPaths& paths, CallRecords& records, const HostSlice& host) {
  PresetLog(log, records, DefaultLogDir(paths, host));
  SetByte(records.Config.Bytes, config::StatusBack, kPresetStatusBack);
  SetByte(records.Config.Bytes, config::ChatFore, kPresetChatFore);
}

// In a local call the sysop is the caller. With no terminal and no monitor nobody could
// type a key, and the door would wait out its inactivity limit for no one: a host that
// meant a remote call gets told at once what to set.
void RefuseUnanswerableCall(LogSlice& log, DoorEdges& edges, const CallMode& mode, const CallRecords& records,
                            const HostSlice& host, const LanguageSlice& language) {
  if (!mode.LocalMode || edges.MonitorConsole || (edges.Console && !edges.Console->IsHeadless())) return;
  const std::string what =
      host.Host ? host.Host->DropFile + ": a local call" : "EXITINFO.BBS: BaudRate 0, a local call";
  ReportFailure(log, edges, mode, records, host, language,
                what + " with nobody to answer it: no sysop's terminal (QUIV_CONSOLE) and no QUIV_MONITOR;" +
                    " for a remote caller set QUIV_COM1");
  EndProgram(0);
}

std::string ShellText(const LanguageSlice& language, std::uint16_t prompt) {
  return "\r\n" + GetPrompt(language, prompt) + "\r\n";
}

// The default hooks, run on this door's output, link and language.
void TimeWarningOn(DoorState& s, std::uint16_t minutesLeft) { DefaultTimeWarning(s, s, s, minutesLeft); }
bool InactivityOn(DoorState& s, std::uint16_t minutesIdle) { return DefaultInactivity(s, s, s, minutesIdle); }

}  // namespace

void OpenDoor(DoorState& s) {
  // Ctrl-Break cannot end the door here: the sysop's keyboard is read raw, so Ctrl-C is a key.
  s.ConfigLoaded = false;
  s.ExitInfoLoaded = false;
  s.ExitInfoPath = s.DropDir + "EXITINFO.BBS";
  s.ExitInfo.Fill(0);
  s.Config.Fill(0);
  s.ModemConfig.Fill(0);
  PresetConfig(s, s, s, s);
  // Host mode: no RemoteAccess; Config and ModemConfig stay as if their files were missing.
  if (!s.Host) DetectBbs(s, s, s, *s.Events);
  // Direct video writes and CGA snow checking (CONFIG.RA 1475/1476) have no meaning for a
  // cell buffer drawn on a terminal; both ways of writing end in the same buffer.

  if (s.DoorOpen) return;  // the point of no return was passed by an earlier call
  s.DoorOpen = true;

  s.CurrentAttr = 7;
  s.RemoteAttr = 7;
  s.Screen.TextAttr = 7;
  s.Screen.ClrScr();
  if (s.Host) {
    TakeHostCall(s, s, s, s);
  } else {
    ReadExitInfo(s, s, s, *s.Events);
    ReadDorInfoAndUserOn(s, s, s);
  }
  CheckWriteBack(s, s, s, s, s, s, s);
  OpenMonitor(s, s, s, s);  // the node number is known from here on
  LoadLanguage(s, s, s, s, s);
  s.ShellEnterText = ShellText(s, 72);
  s.ShellLeaveText = ShellText(s, 73);
  s.LocalMode = GetWord(s.ExitInfo.Bytes, exitinfo::BaudRate) == 0;
  RefuseUnanswerableCall(s, s, s, s, s, s);
  OpenDoorPort(s, s, s, s);
  InstallDoorOutput(s);
  Watchdog(s, s, s, s, s, s);
  RedrawStatusPage(s, s, s, s, s, StatusPage(s));
  s.TimeWarningHook = TimeWarningProc::To<TimeWarningOn>(s);
  s.InactivityHook = InactivityProc::To<InactivityOn>(s);
  SetActivity(s, s, s, s, "Using a door created with QUIV v3.00");
  s.Terminal.Ansi = (GetByte(s.ExitInfo.Bytes, exitinfo::Attribute) & 0x08) != 0;
  s.Terminal.Avatar = (GetByte(s.ExitInfo.Bytes, exitinfo::Attribute2) & 0x02) != 0;
  ClearScreen(s, s, s, s, s);
}

}  // namespace quiv
