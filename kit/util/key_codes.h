#pragma once
// The control characters that keys arrive as, from the caller and from the sysop's keyboard.

#include <cstdint>

namespace quiv {

inline constexpr std::uint8_t kBackspace = 0x08;
inline constexpr std::uint8_t kEnter = 0x0D;
inline constexpr std::uint8_t kEsc = 0x1B;
inline constexpr std::uint8_t kDel = 0x7F;  // what most telnet clients send for Backspace

}  // namespace quiv
