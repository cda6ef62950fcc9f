// Code page 437 and Unicode: the glyph of every byte for drawing the local screen on a
// UTF-8 terminal, and the byte of a typed character where code page 437 has one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace quiv::platform {

char32_t Cp437ToUnicode(std::uint8_t ch);
// Printable ASCII and the upper half of the code page; nullopt for anything else.
std::optional<std::uint8_t> UnicodeToCp437(char32_t code);
void AppendUtf8(std::string& out, char32_t code);

}  // namespace quiv::platform
