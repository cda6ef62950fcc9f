#include "kit/core/open_door.h"

#include <cstdlib>

#include "kit/bbsfiles/bbs_files.h"
#include "kit/bbsfiles/call_slices.h"
#include "kit/comm/fossil.h"
#include "kit/hostmode/host_mode.h"
#include "kit/hostmode/host_slice.h"
#include "kit/input/key_input.h"
#include "kit/input/watchdog.h"
#include "kit/res/door_log.h"
#include "kit/res/language.h"
#include "kit/res/res_slices.h"
#include "kit/res/start_checks.h"
#include "kit/sysop/monitor.h"
#include "kit/sysop/status_bar.h"
#include "kit/term/door_output.h"
#include "kit/term/remote_encoder.h"
#include "kit/util/door_edges.h"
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
void TimeWarningOn(DoorState& s, std::uint16_t minutesLeft) {
  DefaultTimeWarning(s.Channels, s.Link, s.Language, minutesLeft);
}
bool InactivityOn(DoorState& s, std::uint16_t minutesIdle) {
  return DefaultInactivity(s.Channels, s.Link, s.Language, minutesIdle);
}

}  // namespace

void OpenDoor(DoorState& s) {
  // Ctrl-Break cannot end the door here: the sysop's keyboard is read raw, so Ctrl-C is a key.
  s.Records.ConfigLoaded = false;
  s.Records.ExitInfoLoaded = false;
  s.Paths.ExitInfoPath = s.Paths.DropDir + "EXITINFO.BBS";
  s.Records.ExitInfo.Fill(0);
  s.Records.Config.Fill(0);
  s.Records.ModemConfig.Fill(0);
  PresetConfig(s.Log, s.Paths, s.Records, s.HostMode);
  // Host mode: no RemoteAccess; Config and ModemConfig stay as if their files were missing.
  if (!s.HostMode.Host) DetectBbs(s.Paths, s.Records, s.Edges.End, *s.Edges.Events);
  // Direct video writes and CGA snow checking (CONFIG.RA 1475/1476) have no meaning for a
  // cell buffer drawn on a terminal; both ways of writing end in the same buffer.

  if (s.Mode.DoorOpen) return;  // the point of no return was passed by an earlier call
  s.Mode.DoorOpen = true;

  s.Edges.CurrentAttr = 7;
  s.Term.RemoteAttr = 7;
  s.Edges.Screen.TextAttr = 7;
  s.Edges.Screen.ClrScr();
  if (s.HostMode.Host) {
    TakeHostCall(s.HostMode, s.Mode, s.Records, s.Edges);
  } else {
    ReadExitInfo(s.Paths, s.Mode, s.Records, *s.Edges.Events);
    ReadDorInfoAndUserOn(s.Paths, s.Mode, s.Records);
  }
  CheckWriteBack(s.Log, s.Edges, s.Paths, s.Mode, s.Records, s.HostMode, s.Language);
  OpenMonitor(s.Edges, s.Mode, s.Records, s.Log);  // the node number is known from here on
  LoadLanguage(s.Language, s.Edges, s.Paths, s.Records, s.HostMode);
  s.Channels.ShellEnterText = ShellText(s.Language, 72);
  s.Channels.ShellLeaveText = ShellText(s.Language, 73);
  s.Mode.LocalMode = GetWord(s.Records.ExitInfo.Bytes, exitinfo::BaudRate) == 0;
  RefuseUnanswerableCall(s.Log, s.Edges, s.Mode, s.Records, s.HostMode, s.Language);
  OpenDoorPort(s.Mode, s.Records, s.Link, s.Edges);
  InstallDoorOutput(s.Channels);
  Watchdog(s.OwnKeys);
  RedrawStatusPage(s.Edges, s.Paths, s.Mode, s.Records, s.Language, StatusPage(s.Records));
  s.Keys.TimeWarningHook = TimeWarningProc::To<TimeWarningOn>(s);
  s.Keys.InactivityHook = InactivityProc::To<InactivityOn>(s);
  SetActivity(s.Log, s.Paths, s.Mode, s.Records, "Using a door created with QUIV v3.00");
  s.Mode.Terminal.Ansi = (GetByte(s.Records.ExitInfo.Bytes, exitinfo::Attribute) & 0x08) != 0;
  s.Mode.Terminal.Avatar = (GetByte(s.Records.ExitInfo.Bytes, exitinfo::Attribute2) & 0x02) != 0;
  ClearScreen(s.Mode, s.Link, s.Term, s.Channels, s.Edges);
}

}  // namespace quiv
