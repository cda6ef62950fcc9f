// Placeholder until the resources issue lands.
#include "kit/res/language.h"

namespace quiv {
void LoadLanguage(DoorState&) {}
bool FindLanguage(DoorState&, std::uint8_t) { return false; }
std::string GetPrompt(DoorState&, std::uint16_t) { return {}; }
void CloseLanguage(DoorState& s) { s.PromptCount = 0; }
}  // namespace quiv
