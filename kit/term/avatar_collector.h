// Gathers AVATAR codes (AVT/0 and the AVT/0+ area commands) byte by byte until each is whole,
// by the length every code has. Pure bookkeeping: carrying a code out is the interpreter's job
// (avatar_interpreter.h).
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace quiv {

inline constexpr std::size_t kAvatarBufferSize = 255;

enum class AvatarStep : std::uint8_t {
  PassOn,      // not AVATAR: the byte continues as text; the buffer is untouched (empty)
  Collecting,  // the byte was kept; the code is not whole yet
  Complete,    // the buffer holds one whole code
  NotAvatar,   // the buffer holds bytes that turned out not to be a code: pass them on as text
};

// Appends ch to buffer (the collected code, empty between codes) and says what it holds now.
// On Complete and NotAvatar the caller takes the buffer's bytes and empties it. A code that
// cannot fit the buffer (a ^V^Y pattern of 252 bytes or more) becomes NotAvatar when the
// buffer is full, so output after it is never swallowed.
AvatarStep AvatarFeed(std::string& buffer, std::uint8_t ch);

// ^L, ^V and ^Y begin a code; every other byte met between codes is text.
constexpr bool StartsAvatarCode(std::uint8_t ch) { return ch == 0x0C || ch == 0x16 || ch == 0x19; }

// How many of the leading bytes of text pass on as text unchanged, given the collector's
// buffer: none while a code is being collected, else every byte up to the next code start.
std::size_t AvatarPlainRun(const std::string& buffer, std::span<const std::uint8_t> text);

}  // namespace quiv
