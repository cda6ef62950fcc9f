/// @file
/// Named text colours and the attribute (foreground, background, blink) every call that takes
/// a colour takes. The backtick codes of written text (`` `F14: ``) keep their numbers; these
/// are the same colours by name.
#pragma once

// Without C++20 the first error would be deep in a template; one line says why instead.
#if __cplusplus < 202002L
#error "<quiv/colour.h> needs C++20 (-std=c++20)"
#else

#include <cstdint>

namespace quiv {

/// The sixteen PC text colours, numbered as the backtick codes and the BBS number them. The
/// first eight (Black to LightGrey) may also be backgrounds.
enum class Colour : std::uint8_t {
  Black = 0,          ///< 0
  Blue = 1,           ///< 1
  Green = 2,          ///< 2
  Cyan = 3,           ///< 3
  Red = 4,            ///< 4
  Magenta = 5,        ///< 5
  Brown = 6,          ///< 6, the dark half of Yellow
  LightGrey = 7,      ///< 7, the usual text colour
  DarkGrey = 8,       ///< 8
  LightBlue = 9,      ///< 9
  LightGreen = 10,    ///< 10
  LightCyan = 11,     ///< 11
  LightRed = 12,      ///< 12
  LightMagenta = 13,  ///< 13
  Yellow = 14,        ///< 14
  White = 15,         ///< 15
};

/// A text attribute: a foreground colour on a background colour, optionally blinking. Its
/// byte is the PC's: bits 0-3 the foreground, bits 4-6 the background, bit 7 blink.
struct Attr {
  Colour Fore = Colour::LightGrey;  ///< the characters' colour
  Colour Back = Colour::Black;      ///< the cells' colour; only Black to LightGrey (a bright one counts as its dark half)
  bool Blink = false;               ///< the characters blink

  /// The attribute as the PC's byte.
  constexpr std::uint8_t Byte() const {
    return static_cast<std::uint8_t>((static_cast<unsigned>(Fore) & 0x0F) |
                                     ((static_cast<unsigned>(Back) & 0x07) << 4) | (Blink ? 0x80 : 0));
  }
  /// The attribute a PC attribute byte holds.
  static constexpr Attr FromByte(std::uint8_t byte) {
    return {static_cast<Colour>(byte & 0x0F), static_cast<Colour>((byte >> 4) & 0x07), (byte & 0x80) != 0};
  }
  /// Two attributes are the same when their bytes are.
  friend constexpr bool operator==(Attr a, Attr b) { return a.Byte() == b.Byte(); }
};

static_assert(Attr{Colour::Yellow, Colour::Blue}.Byte() == 0x1E);
static_assert(Attr::FromByte(0x9F) == Attr{Colour::White, Colour::Blue, true});

}  // namespace quiv

#endif  // C++20
