// The input poll (the kit's heartbeat) and the merged key stream of both keyboards.
#pragma once

#include <cstdint>
#include <string_view>

#include "kit/core/door_state.h"

namespace quiv {
bool KeyAvailable(DoorState& s);
std::uint8_t GetKey(DoorState& s);
void FlushKeys(DoorState& s);
std::uint8_t WaitForKeyIn(DoorState& s, std::string_view set);
void Pause(DoorState& s, std::uint16_t milliseconds);
// The default InactivityHook.
bool DefaultInactivity(DoorState& s, std::uint16_t minutesIdle);
}  // namespace quiv
