// The small text helpers every part shares. Texts are CP437 byte strings of at most 255
// characters; no helper fails, an empty input gives the documented result.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quiv {

inline constexpr std::size_t kMaxString = 255;
// Cuts a text to the 255 characters a string can hold.
inline std::string Cut255(std::string s) {
  if (s.size() > kMaxString) s.resize(kMaxString);
  return s;
}

std::string IntToStr(std::int32_t value);
std::string Replicate(char ch, int count);
std::string PadLeft(std::string_view text, int width, char fill);
std::string PadLeftSpaces(std::string_view text, int width);
std::string PadRight(std::string_view text, int width, char fill);
std::string PadRightSpaces(std::string_view text, int width);
char LastChar(std::string_view text);
bool IsBlank(char ch);
std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);
std::string Trim(std::string_view text);
// Trimmed, with a directory separator at the end unless it ends in one or in a drive colon:
// a backslash, or a slash for a host path that holds slashes and no backslash. Never cut
// to 255 characters, unlike the other string helpers.
std::string AddBackslash(std::string_view text);
// Code page 437's upper case of every byte (Cp437Upper, base/cp437_case.h).
std::string UpCaseStr(std::string_view text);
std::int32_t StrToInt(std::string_view text);
std::string HexByte(std::uint8_t value);
std::uint8_t HexToByte(std::string_view text);

}  // namespace quiv
