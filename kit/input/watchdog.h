// The call watchdog: clock ticks, carrier, the caller's minutes, live status fields.
#pragma once

#include <cstdint>

#include "kit/core/door_state.h"

namespace quiv {
void CountTicks(DoorState& s);
void Watchdog(DoorState& s);
void AdjustTimeLeft(DoorState& s, std::int16_t minutes);
void DefaultTimeWarning(DoorState& s, std::uint16_t minutesLeft);
}  // namespace quiv
