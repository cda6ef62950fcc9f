// DORINFO1.DEF as the door reads it: the first four lines, each kept to 80 characters, of
// which only the fourth ("COMn") is used, for the COM port. Lines end in CR LF; a lone CR
// or LF ends one too, and ^Z ends the text, as in DOS text files. Everything else in the
// file (names, speed, the caller's city) comes from EXITINFO.BBS instead.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace quiv {

inline constexpr std::size_t kDorInfoLineLength = 80;

class DorInfoReader {
 public:
  void Feed(std::uint8_t b);
  void Feed(std::span<const std::uint8_t> bytes);
  // Four lines read (or ^Z seen): the rest of the file is not needed.
  bool Done() const { return ended_ || complete_ == 4; }
  // Line 1 to 4 as kept (a line cut short by the end of the file counts as read).
  const std::string& Line(int n) const { return lines_[static_cast<std::size_t>(n - 1)]; }
  // The fourth character of line 4 minus '0', taken as a byte (1 = COM1). A line 4 shorter
  // than four characters names no port: 0.
  std::uint8_t ComPortNumber() const;

 private:
  std::array<std::string, 4> lines_{};
  int complete_ = 0;  // lines ended so far
  bool afterCr_ = false;
  bool ended_ = false;
};

std::uint8_t ComPortFromDorInfo(std::string_view text);

}  // namespace quiv
