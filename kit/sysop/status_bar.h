// The sysop's two status lines (rows 24-25) with ten pages of caller and call data.
#pragma once

#include <cstdint>

#include "kit/core/door_state.h"

namespace quiv {
void ShowStatusPage(DoorState& s, std::uint8_t page);
std::uint8_t CallerAge(DoorState& s);
std::uint8_t StatusColour(const DoorState& s);
std::uint8_t ChatColour(const DoorState& s);
}  // namespace quiv
