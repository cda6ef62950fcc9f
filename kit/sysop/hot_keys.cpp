#include "kit/sysop/hot_keys.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "base/cp437_case.h"
#include "base/key_codes.h"
#include "kit/bbsfiles/bbs_files.h"
#include "kit/bbsfiles/call_slices.h"
#include "kit/comm/fossil.h"
#include "kit/comm/link_slice.h"
#include "kit/hostmode/host_slice.h"
#include "kit/input/input_slices.h"
#include "kit/input/watchdog.h"
#include "kit/res/door_log.h"
#include "kit/res/language.h"
#include "kit/res/res_slices.h"
#include "kit/sysop/paging.h"
#include "kit/sysop/run_command.h"
#include "kit/sysop/status_bar.h"
#include "kit/sysop/sysop_chat.h"
#include "kit/term/door_output.h"
#include "kit/term/remote_encoder.h"
#include "kit/term/screen_save.h"
#include "kit/term/term_slices.h"
#include "kit/text/display_file.h"
#include "kit/text/text_slices.h"
#include "kit/util/door_edges.h"
#include "kit/util/idle.h"
#include "kit/util/program_end.h"
#include "kit/util/screen_helpers.h"
#include "kit/util/strings.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/poller.h"
#include "platform/signals.h"

namespace quiv {
namespace {

constexpr int kLineNoiseLength = 51;

// A key straight from the local keyboard, servicing nothing else (no watchdog, no caller
// input). The screen is still drawn, so the sysop sees the prompt. A console that can
// never deliver another key (headless, or tests out of keys) answers Escape, and so does a
// hang-up or a request to end: the prompt gives way and the next watchdog pass ends the
// call in order, instead of the door waiting for a key that cannot come.
std::uint8_t ReadLocalKeyDirect(DoorEdges& edges) {
  for (;;) {
    if (!edges.Console) return kEsc;
    if (auto k = edges.Console->ReadKey()) return k->Char;  // an extended key reads as 0
    if (edges.Console->IsHeadless()) return kEsc;
    if (platform::TerminateRequested() || platform::HangupSignalled()) return kEsc;
    IdleWait(edges, platform::kTickMs);
  }
}

std::string Blank80() { return std::string(80, ' '); }

constexpr std::string_view kNoiseExcluded{"\x01\x06\x0B\x0C\x11\x13\x16\x17\x19\x1A\x60", 11};

std::minstd_rand& NoiseSource(platform::Clock& clock) {
  static std::minstd_rand random(clock.Ticks() | 1u);
  return random;
}

}  // namespace

void QuitKey() { EndProgram(0); }

void HangUpKey(const CallMode& mode, LinkSlice& link) {
  if (mode.LocalMode) EndProgram(0);
  SetDtr(link, false);  // the next watchdog pass finds the carrier gone and ends the call
}

void LockOutKey(const KeyParts& input, ScreenSlice& screen, OutputSlice& out, DisplaySlice& display,
                const CallPaths& paths, LogSlice& log, const HostSlice& host, const LanguageSlice& language) {
  SetWord(input.Records.ExitInfo.Bytes, exitinfo::Security, 0);
  if (!input.Mode.LocalMode) PurgeRemoteOutput(input.Records, input.Link);
  SetAbortKeys(display, input.Keys, input.Mode, "");
  Write(out, "`a255:`a7:");
  ClearScreen(input.Mode, input.Link, screen, out, input.Edges);
  if (DisplayFile(display, input.Keys, input.Mode, paths, input.Records, input.Edges.CurrentAttr, "LockOut", "", 0) !=
      0)
    WriteLn(out, GetPrompt(language, 37));
  WriteLog(log, input.Edges, input.Mode, input.Records, host, language, "User disconnected after lockout message.");
  RefreshConsole(input.Edges, true);  // the notice stays on the sysop's screen while it goes out
  WaitOutputDrained(input.Link);
  // In steps a 16-bit signed count can carry, so a limit above 32767 also ends at 0.
  while (std::uint16_t left = GetWord(input.Records.ExitInfo.Bytes, exitinfo::TimeLimit))
    AdjustTimeLeft(input, static_cast<std::int16_t>(-std::min<int>(left, 32767)));
  SetDtr(input.Link, false);
  EndProgram(0);
}

void SecurityKey(DoorEdges& edges, const CallPaths& paths, const CallMode& mode, CallRecords& records,
                 const LanguageSlice& language) {
  const std::uint8_t savedAttr = edges.CurrentAttr;
  edges.CurrentAttr = StatusColour(records);
  std::uint32_t value = GetWord(records.ExitInfo.Bytes, exitinfo::Security);
  bool first = true;
  WriteAt(edges, 0, 24, Blank80());
  std::uint8_t key = 0;
  do {
    WriteAt(edges, 0, 23,
            PadRightSpaces("Enter new security: " + IntToStr(static_cast<std::int32_t>(value)) + "_", 80));
    do {
      key = ReadLocalKeyDirect(edges);
    } while (key != kBackspace && key != kEnter && key != kEsc && (key < '0' || key > '9'));
    if (first && key != kBackspace && key != kEnter) value = 0;
    if (key == kBackspace) {
      value /= 10;
    } else if (key >= '0' && key <= '9') {
      const std::uint32_t next = value * 10 + (key - '0');
      if (next <= 65535) value = next;
    }
    first = false;
  } while (key != kEnter && key != kEsc);
  if (key == kEnter) ApplySecurityLimits(paths, records, static_cast<std::uint16_t>(value));
  RedrawStatusPage(edges, paths, mode, records, language, StatusPage(records));
  edges.CurrentAttr = savedAttr;
}

void PagingOptionsKey(DoorEdges& edges, const CallPaths& paths, const CallMode& mode, CallRecords& records,
                      const LanguageSlice& language) {
  // The PC speaker is never left on here; nothing to silence.
  const std::uint8_t savedAttr = edges.CurrentAttr;
  edges.CurrentAttr = StatusColour(records);
  WriteAt(edges, 0, 23, PadRightSpaces("Paging options: Paging Hours/Off/oN. (H/O/N)", 80));
  WriteAt(edges, 0, 24, Blank80());
  edges.CurrentAttr = savedAttr;
  static constexpr std::string_view kModes = "HON";
  char key = 0;
  do {
    key = Cp437Upper(static_cast<char>(ReadLocalKeyDirect(edges)));
  } while (key != static_cast<char>(kEsc) && kModes.find(key) == std::string_view::npos);
  if (key != static_cast<char>(kEsc))
    SetPagingStatus(paths, static_cast<std::uint8_t>(kModes.find(key) + 1));
  RedrawStatusPage(edges, paths, mode, records, language, StatusPage(records));
}

void SysopNextKey(DoorEdges& edges, const CallPaths& paths, const CallMode& mode, CallRecords& records,
                  const LanguageSlice& language) {
  SetBool(records.ExitInfo.Bytes, exitinfo::SysopNext, !GetBool(records.ExitInfo.Bytes, exitinfo::SysopNext));
  ShowStatusPage(edges, paths, mode, records, language, 11);
}

void MoreTimeKey(const KeyParts& input, const CallPaths& paths, const LanguageSlice& language) {
  AdjustTimeLeft(input, 1);
  ShowStatusPage(input.Edges, paths, input.Mode, input.Records, language, 1);
}

void LessTimeKey(const KeyParts& input, const CallPaths& paths, const LanguageSlice& language) {
  input.Watch.MinuteTicks = TicksPerMinute;  // the next pass counts a whole minute, as real time would
  ShowStatusPage(input.Edges, paths, input.Mode, input.Records, language, 1);
  Watchdog(input);
}

std::string MakeLineNoise(std::minstd_rand& random) {
  std::uniform_int_distribution<int> draw(0, 254);
  std::string out;
  while (static_cast<int>(out.size()) < kLineNoiseLength) {
    int c = draw(random);
    if (c > 32) c = draw(random);
    if (c > 32) c = draw(random);
    if (kNoiseExcluded.find(static_cast<char>(c)) != std::string_view::npos) continue;
    out += static_cast<char>(c);
  }
  return out;
}

void LineNoiseKey(platform::Clock& clock, OutputSlice& out) {
  for (char c : MakeLineNoise(NoiseSource(clock))) Write(out, c);
}

void ShellKey(WatchSlice& watch, DoorEdges& edges, CallMode& mode, CallRecords& records, LinkSlice& link,
              ScreenSlice& screen, OutputSlice& out, const CallPaths& paths, const HostSlice& host,
              const LanguageSlice& language) {
  Write(out, out.ShellEnterText);
  SavedRegion saved = SaveRegion(records, screen, edges, 1, 1, 80, 25);
  ShowStatusPage(edges, paths, mode, records, language, 10);
  edges.Screen.ClrScr();  // the local screen only; the caller's stays as it is
  RunCommand(watch, edges, mode, records, link, paths, host, language, "*C", CallerLinkTo::Nobody);
  RestoreRegion(screen, edges, std::move(saved));
  Write(out, out.ShellLeaveText);
}

void FunctionKeyCommand(KeySlice& keys, WatchSlice& watch, DoorEdges& edges, CallMode& mode, CallRecords& records,
                        LinkSlice& link, ScreenSlice& screen, OutputSlice& out, DisplaySlice& display,
                        const CallPaths& paths, const HostSlice& host, const LanguageSlice& language, int n) {
  if (n < 1 || n > 10) return;
  const std::string entry = Trim(GetPString(records.Config.Bytes, config::FunctionKey(n)));
  if (entry.empty() || entry[0] == '?') return;
  if (entry[0] == '#') {
    DisplayFile(display, keys, mode, paths, records, edges.CurrentAttr, std::string_view(entry).substr(1), "sS", 1);
    return;
  }
  ClearScreen(mode, link, screen, out, edges);
  WriteLn(out, GetPrompt(language, 473));
  RunCommand(watch, edges, mode, records, link, paths, host, language, entry);
}

}  // namespace quiv
