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

#include "kit/sysop/status_slice.h"

namespace quiv {

void QuitKey();
// These three work on the status bar's rows alone: the bar's parts (status_bar.h).
void PagingOptionsKey(DoorEdges& edges, const CallPaths& paths, const CallMode& mode, CallRecords& records,
                      const LanguageSlice& language);
void SecurityKey(DoorEdges& edges, const CallPaths& paths, const CallMode& mode, CallRecords& records,
                 const LanguageSlice& language);
void SysopNextKey(DoorEdges& edges, const CallPaths& paths, const CallMode& mode, CallRecords& records,
                  const LanguageSlice& language);
void LineNoiseKey(SysopState& s);
void HangUpKey(SysopState& s);
void ShellKey(SysopState& s);
void LockOutKey(SysopState& s);
void MoreTimeKey(SysopState& s);
void LessTimeKey(SysopState& s);
// Alt-F1 .. Alt-F10 as n = 1 .. 10: CONFIG.RA's command for the key.
void FunctionKeyCommand(SysopState& s, int n);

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
    SysopHotKey{0x10, SysopAction::Quit},           // Alt-Q
    SysopHotKey{0x18, SysopAction::PagingOptions},  // Alt-O
    SysopHotKey{0x1F, SysopAction::Security},       // Alt-S
    SysopHotKey{0x22, SysopAction::LineNoise},      // Alt-G
    SysopHotKey{0x23, SysopAction::HangUp},         // Alt-H
    SysopHotKey{0x24, SysopAction::Shell},          // Alt-J
    SysopHotKey{0x26, SysopAction::LockOut},        // Alt-L
    SysopHotKey{0x2E, SysopAction::Chat},           // Alt-C
    SysopHotKey{0x31, SysopAction::SysopNext},      // Alt-N
    SysopHotKey{0x48, SysopAction::MoreTime},       // cursor up
    SysopHotKey{0x50, SysopAction::LessTime},       // cursor down
    SysopHotKey{0x68, SysopAction::FunctionKey, 1},  // Alt-F1 .. Alt-F10
    SysopHotKey{0x69, SysopAction::FunctionKey, 2},
    SysopHotKey{0x6A, SysopAction::FunctionKey, 3},
    SysopHotKey{0x6B, SysopAction::FunctionKey, 4},
    SysopHotKey{0x6C, SysopAction::FunctionKey, 5},
    SysopHotKey{0x6D, SysopAction::FunctionKey, 6},
    SysopHotKey{0x6E, SysopAction::FunctionKey, 7},
    SysopHotKey{0x6F, SysopAction::FunctionKey, 8},
    SysopHotKey{0x70, SysopAction::FunctionKey, 9},
    SysopHotKey{0x71, SysopAction::FunctionKey, 10},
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
