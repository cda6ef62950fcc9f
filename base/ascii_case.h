// Names compared without regard to case, as DOS compares them: ASCII letters only, every other
// byte as it is. For the door's own upper-casing of code page 437 text (umlauts too) see
// base/cp437_case.h. Header only, below the platform layer and the kit.
#pragma once

#include <string_view>

namespace quiv {

constexpr char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

constexpr bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  return true;
}

constexpr bool StartsWithIgnoringCase(std::string_view text, std::string_view head) {
  return text.size() >= head.size() && EqualsIgnoringCase(text.substr(0, head.size()), head);
}

constexpr bool EndsWithIgnoringCase(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && EqualsIgnoringCase(text.substr(text.size() - tail.size()), tail);
}

}  // namespace quiv
