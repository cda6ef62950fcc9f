// Dates in the caller's chosen layout and flag sets as eight characters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "kit/core/door_state.h"

namespace quiv {
std::string FormatDate(DoorState& s, std::string_view date, std::uint8_t layout);
std::string FlagString(std::uint8_t flags);
}  // namespace quiv
