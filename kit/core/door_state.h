// DoorState: everything more than one part of the kit needs, in one record that the parts
// receive by reference. Each group names its owner; fields hold the initial values given
// here until kit initialisation and door open fill them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/bbsfiles/config_layout.h"
#include "kit/bbsfiles/exit_info_layout.h"
#include "kit/bbsfiles/language_layout.h"
#include "kit/bbsfiles/user_on_layout.h"
#include "kit/core/text_channel.h"
#include "kit/hostmode/host_call.h"
#include "kit/input/key_decoder.h"
#include "kit/term/ansi_interpreter.h"
#include "kit/term/avatar_interpreter.h"
#include "kit/term/cell_screen.h"
#include "kit/util/door_events.h"
#include "platform/caller_charset.h"
#include "platform/clock.h"
#include "platform/poller.h"

namespace quiv {

namespace platform {
class Console;
class FossilDriver;
class DosFile;
}  // namespace platform

struct DoorState;
using HotKeyHandler = void (*)(DoorState&);
using TimeWarningProc = void (*)(DoorState&, std::uint16_t minutesLeft);
using InactivityProc = bool (*)(DoorState&, std::uint16_t minutesIdle);

inline constexpr int kKeyHookCount = 151;

struct DoorState {
  DoorState();
  ~DoorState();
  DoorState(const DoorState&) = delete;
  DoorState& operator=(const DoorState&) = delete;

  // --- Paths (kit init, door open, BBS detection)
  std::string HomeDir;       // ends in a separator, or empty
  std::string StartDir;      // whole current directory, never cut
  std::string DropDir;       // StartDir through AddBackslash
  std::string SystemDir;     // RemoteAccess system directory, trailing separator
  std::string ExitInfoPath;  // full path of EXITINFO.BBS

  // --- Call mode
  bool DoorOpen = false;
  bool LocalMode = false;
  bool AnsiOn = false;
  bool AvatarOn = false;
  std::uint8_t NodeNumber = 1;
  std::uint8_t ComPortNumber = 0;
  // Why ComPortNumber is 0 after DORINFO1.DEF, for the message of a remote call that has
  // no port: the file's path, and the line and value read or why none was.
  std::string ComPortProblem;
  std::uint16_t Port = 255;  // FOSSIL port, 0 = COM1, 255 = none
  std::uint16_t FossilPort = 255;  // the port the driver in Fossil was made for

  // --- Records read from the BBS's files
  ExitInfoImage ExitInfo;
  ConfigImage Config;
  ModemConfigImage ModemConfig;
  UserOnImage UserOn;
  LanguageRecImage LanguageRec;

  // --- Host mode: set when a drop file of a Linux BBS host stands in for RemoteAccess's
  // files. Then no file is written back (EXITINFO.BBS and USERON.BBS are not the host's).
  std::optional<HostSetup> Host;

  // --- Detection and file results
  std::uint8_t DetectState = 2;
  bool ConfigLoaded = false;
  bool ExitInfoLoaded = false;
  std::int32_t UserOnRecord = 0;
  bool UserOnMatched = false;  // a record of this caller was found (guards UpdateUserOn)

  // --- Screen
  std::uint8_t CurrentAttr = 7;
  std::uint8_t RemoteAttr = 7;
  std::uint8_t InsertMode = 0;
  std::uint16_t VideoSegment = 0xB800;
  bool DesqviewPresent = false;
  CellScreen Screen;  // the local screen: video memory at VideoSegment

  // --- Keyboard and hot keys
  std::string LocalKeys;   // up to 255
  std::string RemoteKeys;  // up to 255
  bool LastKeyLocal = false;
  std::string AbortKeys;  // first character NUL: the display was aborted
  bool HotKeysEnabled = true;
  std::array<HotKeyHandler, kKeyHookCount> KeyHookTable{};
  TimeWarningProc TimeWarningHook = nullptr;
  InactivityProc InactivityHook = nullptr;
  // What lower layers tell the ones above (kit/util/door_events.h); the kit's own from the
  // start, never null.
  DoorEvents* Events;

  // --- Clock, in BIOS ticks
  std::uint16_t InactivityTicks = 0;
  std::uint16_t InactivityMark = 0;
  std::uint16_t MinuteTicks = 0;
  std::uint32_t LastBiosTicks = 0;
  bool ClockFrozen = false;

  // --- Text channels and fixed texts (output channel). Input and Output are the standard
  // channels: the local console's until InstallDoorOutput, then DoorOutput's.
  TextChannel Input;
  TextChannel Output;
  TextChannel SavedInput;
  TextChannel LocalConsole;
  bool OutputInstalled = false;  // set by InstallDoorOutput, cleared by the restore
  std::string ShellEnterText;
  std::string ShellLeaveText;

  // --- Local ANSI interpreter: AnsiEscActive, AnsiParamIndex, AnsiParams, SavedCursor*
  AnsiState Ansi;

  // --- Local AVATAR interpreter: AvatarBuffer
  AvatarState Avatar;

  // --- Backtick codes
  std::string CodeBuffer;  // up to 10
  bool BacktickCodesOn = true;

  // --- Text macros
  bool TextMacrosOn = true;
  bool CtrlFPending = false;
  bool CtrlKPending = false;
  std::string FileNameBuffer;  // up to 81
  std::string CommandBuffer;   // up to 81
  std::string ColourBuffer;    // up to 3
  std::string PromptBuffer;    // up to 4
  std::string MacroDisplayKeys = "sS";
  bool MacroDisplayPaging = true;

  // --- Display file
  bool DisplayActive = false;
  std::uint8_t DisplayPaging = 0;
  std::uint8_t DisplayDepth = 0;  // displays running, nested ones included (bounds nesting)

  // --- Key input
  bool RemoteScanPending = false;
  KeyDecoder RemoteDecoder;             // a caller's sequence held between polls
  std::int64_t RemoteDecoderMs = 0;     // when the held ESC was last timed
  std::int16_t LocalScanPending = -1;    // before door open: the scan code behind a local 0

  // --- Watchdog
  std::uint16_t ShownTimeLeft = 0;
  bool ShownWantChat = false;
  std::int32_t ClockShownAt = 0;
  bool TimeUp = false;  // a counted minute used the time up; the call is being ended

  // --- Language prompts
  std::unique_ptr<platform::DosFile> RalFile;
  std::uint16_t PromptCount = 0;
  std::string DefaultRalFile = "ENGLISH.RAL";
  bool LanguageWarnings = true;
  bool PromptColours = true;

  // --- Door log (resources). The whole log path when the door open preset (HomeDir +
  // "QUIV.LOG") does not fit Config's 60-character LogFileName: while that field still holds
  // the first 60 characters of LogPath, the log goes to LogPath. Once CONFIG.RA has put its
  // own name in the field, the field counts and LogPath is ignored.
  std::string LogPath;
  // QUIV_LOG: the sysop's own log path, in any mode and before CONFIG.RA's ("*N" = node).
  std::string LogOverride;
  // A log that could not be opened has been told about; once a run is enough.
  bool LogTroubleTold = false;
  // The last activity text set, for a monitor's node listing (kept without the file too).
  std::string ActivityText;
  // Failures the sysop must hear of also on a headless node (ReportFailure): written to
  // standard error once the sysop's terminal has been given back.
  std::vector<std::string> FailureLines;

  // --- Time and waiting (not part of the described record): the door's one clock (ticks,
  // milliseconds, date and time) and its one poll set, which every wait runs and every
  // backend is handed when it is made. UseClock puts another clock in (tests: a fake whose
  // waits never sleep).
  platform::SystemClock SystemClock;
  platform::Clock* Clock = &SystemClock;
  platform::Poller Poller{SystemClock};
  void UseClock(platform::Clock& clock) {
    Clock = &clock;
    Poller.UseClock(clock);
  }

  // --- Platform edges (objects of the platform layer, not data the parts share): the
  // sysop's terminal, which may be absent (headless), and the FOSSIL-style driver of the
  // open port.
  platform::Console* Console = nullptr;
  // While a monitor socket is served: the console that Console points to, wrapping the
  // sysop's own (kit/sysop/monitor).
  std::unique_ptr<platform::Console> MonitorConsole;
  std::unique_ptr<platform::FossilDriver> Fossil;
  // QUIV_CALLER_CHARSET=utf8: the caller's bytes pass the converter (never an AVATAR
  // caller's, whose codes carry binary arguments); CallerDecoded holds what it gave back.
  bool CallerUtf8 = false;
  platform::CallerCharset CallerCharset;
  std::string CallerDecoded;
  // Makes the driver for a FOSSIL port; tests put a fake here.
  std::function<std::unique_ptr<platform::FossilDriver>(std::uint16_t port)> FossilFactory;

  // When the sysop's screen was last drawn (platform monotonic ms) and the bells rung.
  std::int64_t ConsoleDrawnAt = -1000;
  unsigned ConsoleBells = 0;

  // Run-time failure carried to the exit handler (0 = ordinary end).
  int RunTimeErrorCode = 0;
  std::uint16_t ErrorSegment = 0;
  std::uint16_t ErrorOffset = 0;
  bool ExitHandlerRan = false;
};

// The status page lives in ExitInfo (field StatusLine).
inline std::uint8_t StatusPage(const DoorState& s) { return GetByte(s.ExitInfo.Bytes, exitinfo::StatusLine); }
inline void SetStatusPage(DoorState& s, std::uint8_t page) { SetByte(s.ExitInfo.Bytes, exitinfo::StatusLine, page); }

}  // namespace quiv
