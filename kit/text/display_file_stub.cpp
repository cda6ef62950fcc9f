// Placeholder until the text issue lands: shows nothing.
#include "kit/text/display_file.h"

namespace quiv {
std::uint8_t DisplayFile(DoorState&, std::string_view, std::string_view, std::uint8_t) { return 1; }
void SetAbortKeys(DoorState& s, std::string_view keys) { s.AbortKeys = std::string(keys); }
bool AbortKeyPressed(DoorState& s) { return !s.AbortKeys.empty() && s.AbortKeys[0] == '\0'; }
std::uint8_t WaitAbortKey(DoorState&) { return 0; }
}  // namespace quiv
