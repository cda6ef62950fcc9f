// Sysop hot keys, external commands, paging status and inter-node messages.
#pragma once

#include <cstdint>
#include <string_view>

#include "kit/core/door_state.h"

namespace quiv {
// Fills the twenty hot-key entries of KeyHookTable (called by KitInit).
void InstallSysopHotKeys(DoorState& s);
void RunCommand(DoorState& s, std::string_view commandLine);
std::uint8_t GetPagingStatus(DoorState& s);
void SetPagingStatus(DoorState& s, std::uint8_t mode);
bool PagingAllowed(DoorState& s);
void ShowNodeMessages(DoorState& s);
}  // namespace quiv
