// Placeholder until the terminal issue lands: pass-through to the local console.
#include "kit/term/local_interpreters.h"

namespace quiv {
std::string AvatarCollect(DoorState&, std::uint8_t ch) { return std::string(1, static_cast<char>(ch)); }
void AnsiLocalChar(DoorState& s, std::uint8_t ch) {
  s.Screen.TextAttr = s.CurrentAttr;
  s.Screen.Put(ch);
}
}  // namespace quiv
