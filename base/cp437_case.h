// Upper and lower case in code page 437: a-z and the eight accented letters that have both
// cases in the code page (ü Ü, é É, ä Ä, å Å, ç Ç, æ Æ, ö Ö, ñ Ñ); every other byte is its
// own case. The kit's one rule for the caller's and the sysop's text (hot keys, answers,
// upper-case fields, UpCaseStr). DOS file names are compared by base/ascii_case.h instead.
// Header only, below the platform layer and the kit.
#pragma once

#include <array>
#include <cstdint>

namespace quiv {

namespace detail {
struct CasePair {
  std::uint8_t Lower, Upper;
};
inline constexpr std::array kCp437CasePairs{
    CasePair{129, 154},  // ü Ü
    CasePair{130, 144},  // é É
    CasePair{132, 142},  // ä Ä
    CasePair{134, 143},  // å Å
    CasePair{135, 128},  // ç Ç
    CasePair{145, 146},  // æ Æ
    CasePair{148, 153},  // ö Ö
    CasePair{164, 165},  // ñ Ñ
};
}  // namespace detail

constexpr char Cp437Upper(char ch) {
  const auto c = static_cast<std::uint8_t>(ch);
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 32);
  for (const detail::CasePair& p : detail::kCp437CasePairs)
    if (p.Lower == c) return static_cast<char>(p.Upper);
  return ch;
}

constexpr char Cp437Lower(char ch) {
  const auto c = static_cast<std::uint8_t>(ch);
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c + 32);
  for (const detail::CasePair& p : detail::kCp437CasePairs)
    if (p.Upper == c) return static_cast<char>(p.Lower);
  return ch;
}

// A letter for a menu's hot key: A-Z, a-z and the accented letters 128-154 and 160-165
// (Ç ü é ... Ö Ü, á í ó ú ñ Ñ).
constexpr bool Cp437IsLetter(char ch) {
  const auto c = static_cast<std::uint8_t>(ch);
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 128 && c <= 154) || (c >= 160 && c <= 165);
}

}  // namespace quiv
