// Placeholder until the terminal issue lands: local effects only.
#include "kit/term/remote_encoder.h"

namespace quiv {
void SendAttribute(DoorState& s) { s.RemoteAttr = s.CurrentAttr; }
void SetTextColour(DoorState& s, std::uint8_t colour) {
  // Colour 20 (14h) becomes 84h: foreground 4 with the blink bit set.
  const std::uint8_t fg = colour >= 16 ? ((colour & 0x0F) | 0x80) : colour;
  // The mask 70h keeps only the background, so an earlier blink or bright bit does not outlast a
  // new foreground.
  s.CurrentAttr = static_cast<std::uint8_t>((s.CurrentAttr & 0x70) | fg);
  s.Screen.TextAttr = s.CurrentAttr;
}
void SetTextBackground(DoorState& s, std::uint8_t colour) {
  // Only three bits are taken: colour 9 gives background 1 and cannot spill into the blink bit,
  // which 8Fh keeps along with the foreground.
  s.CurrentAttr = static_cast<std::uint8_t>((s.CurrentAttr & 0x8F) | ((colour & 7) << 4));
  s.Screen.TextAttr = s.CurrentAttr;
}
void SetLowVideo(DoorState& s) { s.CurrentAttr &= 0xF7; s.Screen.TextAttr = s.CurrentAttr; }
void SetHighVideo(DoorState& s) { s.CurrentAttr |= 0x08; s.Screen.TextAttr = s.CurrentAttr; }
void MoveCursor(DoorState& s, std::uint8_t column, std::uint8_t row) { s.Screen.GotoXY(column, row); }
void ClearEol(DoorState& s) { s.Screen.ClrEol(); }
void ClearScreen(DoorState& s) { s.Screen.ClrScr(); }
void RepeatChar(DoorState& s, std::uint8_t ch, std::uint8_t count) {
  for (int i = 0; i < count; ++i) s.Screen.Put(ch);
}
}  // namespace quiv
