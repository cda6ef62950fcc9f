// The sysop's hot keys: the KeyHookTable handlers the kit installs (quit, hang up, lock
// out, security level, time up and down, shell, paging mode, sysop next, line noise, the
// function-key commands of CONFIG.RA, and chat: ChatKey in sysop_chat.h). The key input
// calls them; they never come from the caller.
#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "kit/core/door_state.h"

namespace quiv {

void InstallSysopHotKeys(DoorState& s);

void QuitKey(DoorState& s);
void PagingOptionsKey(DoorState& s);
void SecurityKey(DoorState& s);
void LineNoiseKey(DoorState& s);
void HangUpKey(DoorState& s);
void ShellKey(DoorState& s);
void LockOutKey(DoorState& s);
void SysopNextKey(DoorState& s);
void MoreTimeKey(DoorState& s);
void LessTimeKey(DoorState& s);
void FunctionKeyCommand(DoorState& s, int n);

// The 51 characters of line noise: control characters favoured, and never one that would
// start a macro, a backtick code or an AVATAR sequence.
std::string MakeLineNoise(std::minstd_rand& random);

}  // namespace quiv
