// The sysop's hot keys: what each does (quit, hang up, lock out, security level, time up
// and down, shell, paging mode, sysop next, line noise, the function-key commands of
// CONFIG.RA, and chat: ChatKey in sysop_chat.h) and the table of their scan codes. The
// door's assembly puts them in the key table (kit/core/sysop_keys.h); they never come from
// the caller.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <string>

#include "base/key_codes.h"
#include "kit/bbsfiles/call_slices.h"
#include "kit/comm/link_slice.h"
#include "kit/hostmode/host_slice.h"
#include "kit/input/input_slices.h"
#include "kit/input/key_parts.h"
#include "kit/res/res_slices.h"
#include "kit/sysop/status_slice.h"
#include "kit/term/term_slices.h"
#include "kit/text/text_slices.h"
#include "kit/util/door_edges.h"

namespace quiv {

void QuitKey();
// These three work on the status bar's rows alone: the bar's parts (status_bar.h).
void PagingOptionsKey(DoorEdges& edges, const CallPaths& paths, const CallMode& mode, CallRecords& records,
                      const LanguageSlice& language);
void SecurityKey(DoorEdges& edges, const CallPaths& paths, const CallMode& mode, CallRecords& records,
                 const LanguageSlice& language);
void SysopNextKey(DoorEdges& edges, const CallPaths& paths, const CallMode& mode, CallRecords& records,
                  const LanguageSlice& language);
// Line noise goes out as the door's text does; the first press seeds it from the clock.
void LineNoiseKey(platform::Clock& clock, OutputSlice& out);
// A local call ends; a remote one has its DTR dropped, and the watchdog ends it.
void HangUpKey(const CallMode& mode, LinkSlice& link);
// The shell runs as RunCommand does (run_command.h) with both screens kept round it.
void ShellKey(WatchSlice& watch, DoorEdges& edges, CallMode& mode, CallRecords& records, LinkSlice& link,
              ScreenSlice& screen, OutputSlice& out, const CallPaths& paths, const HostSlice& host,
              const LanguageSlice& language);
// The lock-out shows LOCKOUT's display file and logs, then takes the time and the line.
void LockOutKey(const KeyParts& input, ScreenSlice& screen, OutputSlice& out, DisplaySlice& display,
                const CallPaths& paths, LogSlice& log, const HostSlice& host, const LanguageSlice& language);
// The time keys change the caller's minutes as the watchdog counts them (the input's
// KeyParts) and show page 1 (the bar's parts).
void MoreTimeKey(const KeyParts& input, const CallPaths& paths, const LanguageSlice& language);
void LessTimeKey(const KeyParts& input, const CallPaths& paths, const LanguageSlice& language);
// Alt-F1 .. Alt-F10 as n = 1 .. 10: CONFIG.RA's command for the key.
void FunctionKeyCommand(KeySlice& keys, WatchSlice& watch, DoorEdges& edges, CallMode& mode, CallRecords& records,
                        LinkSlice& link, ScreenSlice& screen, OutputSlice& out, DisplaySlice& display,
                        const CallPaths& paths, const HostSlice& host, const LanguageSlice& language, int n);

// What a sysop's key does: the handler above of that name.
enum class SysopAction : std::uint8_t {
  Quit,
  PagingOptions,
  Security,
  LineNoise,
  HangUp,
  Shell,
  LockOut,
  Chat,
  SysopNext,
  MoreTime,
  LessTime,
  FunctionKey,
};

// The sysop's keys by scan code. Each handler takes the parts it works on, so the door's
// assembly runs the action with them (kit/core/sysop_keys.cpp).
struct SysopHotKey {
  std::uint8_t Scan;
  SysopAction Action;
  std::uint8_t Function = 0;  // FunctionKey: its n
};
inline constexpr std::array kSysopHotKeys{
    SysopHotKey{AltLetterScan('Q'), SysopAction::Quit},
    SysopHotKey{AltLetterScan('O'), SysopAction::PagingOptions},
    SysopHotKey{AltLetterScan('S'), SysopAction::Security},
    SysopHotKey{AltLetterScan('G'), SysopAction::LineNoise},
    SysopHotKey{AltLetterScan('H'), SysopAction::HangUp},
    SysopHotKey{AltLetterScan('J'), SysopAction::Shell},
    SysopHotKey{AltLetterScan('L'), SysopAction::LockOut},
    SysopHotKey{AltLetterScan('C'), SysopAction::Chat},
    SysopHotKey{AltLetterScan('N'), SysopAction::SysopNext},
    SysopHotKey{kScanUp, SysopAction::MoreTime},
    SysopHotKey{kScanDown, SysopAction::LessTime},
    SysopHotKey{AltFunctionKeyScan(1), SysopAction::FunctionKey, 1},
    SysopHotKey{AltFunctionKeyScan(2), SysopAction::FunctionKey, 2},
    SysopHotKey{AltFunctionKeyScan(3), SysopAction::FunctionKey, 3},
    SysopHotKey{AltFunctionKeyScan(4), SysopAction::FunctionKey, 4},
    SysopHotKey{AltFunctionKeyScan(5), SysopAction::FunctionKey, 5},
    SysopHotKey{AltFunctionKeyScan(6), SysopAction::FunctionKey, 6},
    SysopHotKey{AltFunctionKeyScan(7), SysopAction::FunctionKey, 7},
    SysopHotKey{AltFunctionKeyScan(8), SysopAction::FunctionKey, 8},
    SysopHotKey{AltFunctionKeyScan(9), SysopAction::FunctionKey, 9},
    SysopHotKey{AltFunctionKeyScan(10), SysopAction::FunctionKey, 10},
};
static_assert(std::ranges::is_sorted(kSysopHotKeys, {}, &SysopHotKey::Scan));
static_assert(std::ranges::all_of(kSysopHotKeys, [](const SysopHotKey& k) { return k.Scan < kKeyHookCount; }));
static_assert(std::ranges::all_of(kSysopHotKeys, [](const SysopHotKey& k) {
  return (k.Action == SysopAction::FunctionKey) == (k.Function >= 1 && k.Function <= 10);
}));

// The 51 characters of line noise: control characters favoured, and never one that would
// start a macro, a backtick code or an AVATAR sequence.
std::string MakeLineNoise(std::minstd_rand& random);

}  // namespace quiv
