// DORINFO1.DEF as the door reads it: the first four lines, each kept to 80 characters, of
// which only the fourth ("COMn") is used, for the COM port. Lines end in CR LF; a lone CR
// or LF ends one too, and ^Z ends the text, as in DOS text files. Everything else in the
// file (names, speed, the caller's city) comes from EXITINFO.BBS instead.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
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
  // How many of the four lines the file has.
  int LinesRead() const;
  // Line 4 as the COM port: "COMn" or "COMn:" in any letter case, blanks around it, n from 0
  // to 255 (1 = COM1, 0 = none: a local call). nullopt for any other line 4 or none: a
  // number is never made up from part of the line or wrapped into a byte.
  std::optional<std::uint8_t> ComPort() const;
  std::uint8_t ComPortNumber() const { return ComPort().value_or(0); }

 private:
  std::array<std::string, 4> lines_{};
  int complete_ = 0;  // lines ended so far
  bool afterCr_ = false;
  bool ended_ = false;
};

std::optional<std::uint8_t> ComPortFromDorInfo(std::string_view text);

}  // namespace quiv
