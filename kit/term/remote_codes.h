// The bytes a caller's terminal is sent for a colour change or a cursor move, by terminal
// kind: AVATAR (AVT/0), ANSI, or plain text (which gets no codes). Pure: the remote encoder
// (remote_encoder.h) sends them and keeps both screens in step.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/pc_colours.h"
#include "kit/util/caller_terminal.h"

namespace quiv {

// The code that brings a terminal from attribute from to attribute to; empty when they are
// equal or the terminal is plain text.
std::string EncodeAttribute(std::uint8_t from, std::uint8_t to, TerminalKind kind);

// The shortest code that moves a terminal's cursor from (x, y) to (column, row), 1-based;
// empty when the cursor is already there or the terminal is plain text (the encoder moves a
// plain caller's cursor with text instead).
std::string EncodeMove(int x, int y, int column, int row, TerminalKind kind);

inline constexpr std::string_view kAvatarClearEol = "\x16\x07";   // ^V^G
inline constexpr std::string_view kAnsiClearEol = "\x1B[K";
inline constexpr std::string_view kAnsiClearScreen = "\x1B[0;36m\x1B[2J\x1B[H";
inline constexpr std::string_view kAvatarClearScreen = "\x16\x01\x03\x0C";  // ^V^A 03h ^L
inline constexpr std::string_view kAvatarCyan = "\x16\x01\x03";              // ^V^A 03h

}  // namespace quiv
