/*
 * Bytes fed to the reader become lines, and ComPort passes the fourth to ComPortOfLine, which
 * parses text alone and touches no file.
 */
#include "kit/bbsfiles/dor_info.h"

#include <algorithm>

namespace quiv {

std::optional<std::uint8_t> ComPortOfLine(std::string_view t) {
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  if (t.size() < 4 || (t[0] != 'C' && t[0] != 'c') || (t[1] != 'O' && t[1] != 'o') ||
      (t[2] != 'M' && t[2] != 'm'))
    return std::nullopt;
  t.remove_prefix(3);
  // When digits run to the end the search gives npos, which min turns into the remaining length;
  // "1:" gives 1.
  const std::size_t digits = std::min(t.find_first_not_of("0123456789"), t.size());
  if (digits == 0) return std::nullopt;
  unsigned n = 0;
  for (char c : t.substr(0, digits)) {
    n = n * 10 + static_cast<unsigned>(c - '0');
    if (n > 255) return std::nullopt;  // checked each digit, so no run of digits wraps
  }
  return static_cast<std::uint8_t>(n);
}

std::optional<std::uint8_t> DorInfoReader::ComPort() const {
  if (text_.Count() < 4) return std::nullopt;
  return ComPortOfLine(Line(4));
}

std::optional<std::uint8_t> ComPortFromDorInfo(std::string_view text) {
  DorInfoReader reader;
  reader.Feed(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  return reader.ComPort();
}

}  // namespace quiv
