// FilterChar: the per-character text filter of the output road, the backtick stage and then
// the RemoteAccess macro stage. Returns what is written in place of ch (often empty).
#pragma once

#include <cstdint>
#include <string>

#include "kit/core/door_state.h"
#include "kit/text/text_sink.h"

namespace quiv {
std::string FilterChar(DoorState& s, std::uint8_t ch);
// The same chain with its effects and outside data through the given sink.
std::string FilterCharWith(DoorState& s, std::uint8_t ch, TextSink& sink);
}  // namespace quiv
