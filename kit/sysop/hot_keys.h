// The sysop's hot keys: the KeyHookTable handlers the kit installs (quit, hang up, lock
// out, security level, time up and down, shell, paging mode, sysop next, line noise, the
// function-key commands of CONFIG.RA, and chat: ChatKey in sysop_chat.h). The key input
// calls them; they never come from the caller.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <string>

#include "kit/sysop/status_slice.h"
#include "kit/sysop/sysop_chat.h"

namespace quiv {

void QuitKey(SysopState& s);
void PagingOptionsKey(SysopState& s);
void SecurityKey(SysopState& s);
void LineNoiseKey(SysopState& s);
void HangUpKey(SysopState& s);
void ShellKey(SysopState& s);
void LockOutKey(SysopState& s);
void SysopNextKey(SysopState& s);
void MoreTimeKey(SysopState& s);
void LessTimeKey(SysopState& s);
void FunctionKeyCommand(SysopState& s, int n);
template <int N>
void FunctionKey(SysopState& s) {
  FunctionKeyCommand(s, N);
}

// The sysop's keys by scan code. A KeyHookTable handler takes the whole state, which this
// layer does not know: the top layer puts each in through a handler of its own.
struct SysopHotKey {
  std::uint8_t Scan;
  void (*Handler)(SysopState&);
};
inline constexpr std::array kSysopHotKeys{
    SysopHotKey{0x10, QuitKey},           // Alt-Q
    SysopHotKey{0x18, PagingOptionsKey},  // Alt-O
    SysopHotKey{0x1F, SecurityKey},       // Alt-S
    SysopHotKey{0x22, LineNoiseKey},      // Alt-G
    SysopHotKey{0x23, HangUpKey},         // Alt-H
    SysopHotKey{0x24, ShellKey},          // Alt-J
    SysopHotKey{0x26, LockOutKey},        // Alt-L
    SysopHotKey{0x2E, ChatKey},           // Alt-C
    SysopHotKey{0x31, SysopNextKey},      // Alt-N
    SysopHotKey{0x48, MoreTimeKey},       // cursor up
    SysopHotKey{0x50, LessTimeKey},       // cursor down
    SysopHotKey{0x68, FunctionKey<1>},    // Alt-F1 .. Alt-F10
    SysopHotKey{0x69, FunctionKey<2>},
    SysopHotKey{0x6A, FunctionKey<3>},
    SysopHotKey{0x6B, FunctionKey<4>},
    SysopHotKey{0x6C, FunctionKey<5>},
    SysopHotKey{0x6D, FunctionKey<6>},
    SysopHotKey{0x6E, FunctionKey<7>},
    SysopHotKey{0x6F, FunctionKey<8>},
    SysopHotKey{0x70, FunctionKey<9>},
    SysopHotKey{0x71, FunctionKey<10>},
};
static_assert(std::ranges::is_sorted(kSysopHotKeys, {}, &SysopHotKey::Scan));
static_assert(std::ranges::all_of(kSysopHotKeys, [](const SysopHotKey& k) { return k.Scan < kKeyHookCount; }));

// Puts kSysopHotKeys in the key table (defined with the kit's hooks, kit/core/kit_stages.cpp).
void InstallSysopHotKeys(DoorState& s);

// The 51 characters of line noise: control characters favoured, and never one that would
// start a macro, a backtick code or an AVATAR sequence.
std::string MakeLineNoise(std::minstd_rand& random);

}  // namespace quiv
