// The PC's colour numbers and ANSI's: red and blue swap places, so the one table turns a PC
// colour number into an ANSI colour digit and back. Shared by the caller's encoder, the local
// ANSI interpreter and the sysop terminal's renderer. Header only.
#pragma once

#include <array>
#include <cstdint>

namespace quiv {

inline constexpr std::array<std::uint8_t, 8> AnsiColourMap{0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace quiv
