// Numbered language prompts: the caller's .RAL file, with the built-in English texts as
// fall-back.
#pragma once

#include <cstdint>
#include <string>

#include "kit/core/door_state.h"

namespace quiv {
void LoadLanguage(DoorState& s);
bool FindLanguage(DoorState& s, std::uint8_t language);
std::string GetPrompt(DoorState& s, std::uint16_t number);
void CloseLanguage(DoorState& s);
}  // namespace quiv
