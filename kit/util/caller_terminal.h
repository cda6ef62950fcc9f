// CallerTerminal: what the caller's terminal takes, as one value read by every part that
// writes to the caller or decides what to show: ANSI or AVATAR codes (or neither: plain text),
// and whether its text bytes are UTF-8 rather than CP437.
#pragma once

#include <cstdint>

namespace quiv {

enum class TerminalKind : std::uint8_t { Plain, Ansi, Avatar };

// AVATAR wins when both flags are set.
constexpr TerminalKind TerminalKindOf(bool ansiOn, bool avatarOn) {
  return avatarOn ? TerminalKind::Avatar : ansiOn ? TerminalKind::Ansi : TerminalKind::Plain;
}

struct CallerTerminal {
  bool Ansi = false;
  bool Avatar = false;
  // QUIV_CALLER_CHARSET=utf8: the caller's bytes pass the converter (never an AVATAR
  // caller's, whose codes carry binary arguments).
  bool Utf8 = false;

  constexpr TerminalKind Kind() const { return TerminalKindOf(Ansi, Avatar); }
  // Colour and cursor codes reach the caller.
  constexpr bool Codes() const { return Ansi || Avatar; }
  constexpr bool Plain() const { return !Codes(); }
};

}  // namespace quiv
