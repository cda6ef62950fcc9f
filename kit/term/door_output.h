// DoorOutput: the dual local/remote text channel. Before it is installed, writes reach the
// local screen only; after, every write statement travels the road of a character to both
// screens, and a line read comes from either keyboard, edited and echoed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "kit/core/door_state.h"

namespace quiv {

// One write statement each (text longer than 128 characters goes in pieces of 128).
void Write(DoorState& s, std::string_view text);
void Write(DoorState& s, char ch);
void Write(DoorState& s, std::int32_t number);
void WriteLn(DoorState& s, std::string_view text = {});
// Reads one edited line (at most 126 characters) from standard input.
std::string ReadLn(DoorState& s);

void InstallDoorOutput(DoorState& s);
// Puts the standard channels back to the local console (exit handler).
void RestoreStandardChannels(DoorState& s);
// Hands any text still pending to the output at once.
void FlushOutput(DoorState& s);

}  // namespace quiv
