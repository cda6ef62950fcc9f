// A whole integer in text: every character a digit of the base (a leading '-' only for signed
// types), and the value within the type. Nothing else is taken, not a sign '+', not a space:
// callers that allow those strip them first. Header only, below the platform layer and the kit.
#pragma once

#include <charconv>
#include <concepts>
#include <optional>
#include <string_view>

namespace quiv {

template <std::integral T>
std::optional<T> ParseInt(std::string_view text, int base = 10) {
  if (text.empty()) return std::nullopt;
  T value{};
  const char* end = text.data() + text.size();
  const auto [stop, ec] = std::from_chars(text.data(), end, value, base);
  if (ec != std::errc{} || stop != end) return std::nullopt;
  return value;
}

}  // namespace quiv
