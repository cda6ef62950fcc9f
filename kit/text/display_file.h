// Display files: the variant that fits the caller's terminal, from four directories, with
// more prompts and abort keys.
#pragma once

#include <cstdint>
#include <string_view>

#include "kit/core/door_state.h"

namespace quiv {
std::uint8_t DisplayFile(DoorState& s, std::string_view name, std::string_view abortKeys,
                         std::uint8_t paging);
void SetAbortKeys(DoorState& s, std::string_view keys);
bool AbortKeyPressed(DoorState& s);
std::uint8_t WaitAbortKey(DoorState& s);
}  // namespace quiv
