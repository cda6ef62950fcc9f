// Colour and cursor changes the kit makes itself: the local screen changes directly and the
// caller gets the shortest fitting ANSI or AVATAR code (plain callers get none).
#pragma once

#include <cstdint>

#include "kit/core/door_state.h"

namespace quiv {
void SendAttribute(DoorState& s);
void SetTextColour(DoorState& s, std::uint8_t colour);
void SetTextBackground(DoorState& s, std::uint8_t colour);
void SetLowVideo(DoorState& s);
void SetHighVideo(DoorState& s);
void MoveCursor(DoorState& s, std::uint8_t column, std::uint8_t row);
void ClearEol(DoorState& s);
void ClearScreen(DoorState& s);
void RepeatChar(DoorState& s, std::uint8_t ch, std::uint8_t count);
}  // namespace quiv
