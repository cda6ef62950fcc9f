// A value as messages and quivtool show it: between double quotes, with every byte that
// would not show as itself escaped (\t, \r, \n, \xNN for other control bytes and every byte
// from 7Fh up, \" and \\), so that an invisible character (a UTF-8 byte-order mark, a tab, a
// CP437 letter on a UTF-8 terminal) is seen for what it is and the text reads back exactly
// (quivtool make takes the same escapes). Header only, below the platform layer and the kit.
#pragma once

#include <string>
#include <string_view>

namespace quiv {

inline std::string QuoteBytes(std::string_view bytes) {
  constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = "\"";
  for (char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      default:
        if (c < 0x20 || c >= 0x7F) {
          out += "\\x";
          out += kHex[c >> 4];
          out += kHex[c & 15];
        } else {
          out += ch;
        }
    }
  }
  return out + "\"";
}

}  // namespace quiv
