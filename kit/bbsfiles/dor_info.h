// DORINFO<n>.DEF's lines and its COM port, one reader for RemoteAccess's DORINFO1.DEF (of
// which the door uses only line 4, the port) and for a host's DORINFO<n>.DEF (host mode
// reads its other lines too). Lines are DOS text lines (kit/util/dos_text.h: a leading
// UTF-8 byte-order mark skipped), each kept to kDropLineLimit characters. The "COMn" rule
// is DOOR.SYS's line 1 too. Pure.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "kit/util/dos_text.h"

namespace quiv {

// Longest drop-file line kept. Host mode refuses a longer one where it reads the line as a
// value; the COM port needs only the line's start.
inline constexpr std::size_t kDropLineLimit = 255;

// "COM" in any letter case after blanks (spaces, tabs), then the digits right after it, 0 to
// 255 (1 = COM1, 0 = none: a local call). What follows the digits ("COM1:", "COM1<tab>38400
// BAUD,N,8,1", anything) is no part of the port. nullopt for any other line: a number is
// never made up from part of the line ("COM 1", "COMA") or wrapped into a byte ("COM256").
std::optional<std::uint8_t> ComPortOfLine(std::string_view line);

class DorInfoReader {
 public:
  DorInfoReader() : text_(kDropLineLimit) {}
  void Feed(std::uint8_t b) { text_.Feed(b); }
  void Feed(std::span<const std::uint8_t> bytes) { text_.Feed(bytes); }
  // Four lines read (or ^Z seen): the rest is not needed for the port.
  bool Done() const { return text_.Ended() || text_.Complete() >= 4; }
  // Line 1 to 4 as kept (a line cut short by the end of the file counts as read).
  const std::string& Line(int n) const { return text_.Line(static_cast<std::size_t>(n)); }
  // How many of the four lines the file has.
  int LinesRead() const { return static_cast<int>(std::min<std::size_t>(text_.Count(), 4)); }
  // Line 4 as the COM port; nullopt without a line 4 or when it names none.
  std::optional<std::uint8_t> ComPort() const;
  std::uint8_t ComPortNumber() const { return ComPort().value_or(0); }

 private:
  DosTextReader text_;
};

std::optional<std::uint8_t> ComPortFromDorInfo(std::string_view text);

}  // namespace quiv
