// Star codes of a command line in the BBS's manner (*N node, *T minutes left, *F first name
// and so on), expanded with the caller's data, and the line's program and arguments.
// Pure: the values come in, the line and the codes' side effects come out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quiv {

struct StarCodeValues {
  std::uint16_t BaudRate = 0;
  std::string CommandInterpreter;  // what *C gives
  std::string UserName;
  bool AnsiOn = false;
  std::uint8_t NodeNumber = 1;
  std::uint8_t ComPortNumber = 0;
  std::int16_t UserRecord = 0;
  std::uint16_t TimeLimit = 0;
};

// Where one star code's value sits in the expanded line (possibly empty).
struct StarValue {
  std::size_t Start = 0;
  std::size_t Size = 0;
  bool operator==(const StarValue&) const = default;
};

struct StarExpansion {
  std::string Line;               // at most 255 characters
  std::vector<StarValue> Values;  // in line order; codes that give nothing have none
  bool KeepPortOpen = false;  // *H
  bool ClearChat = false;     // *#
};

StarExpansion ExpandStarCodes(std::string_view line, const StarCodeValues& values);

// Caller-typed text made safe for a command line: drops every character a POSIX shell (or
// the DOS one) treats as an operator, quote, expansion or pattern, and control characters.
// Spaces stay: they separate words, which is what the name codes are expected to give.
std::string ShellSafeText(std::string_view text);

// The program and its arguments. Spaces of the line itself separate words; a star code's
// value never does, whatever it holds: each value stays inside one argument (a word that is
// only a value is an argument even when the value is empty). Leading spaces go; the program
// is the first word and the one character after it is dropped. A POSIX shell (a name ending
// in "sh") given the DOS switch "/C rest" gets "-c" and rest as its command text, in which
// each value is quoted as one word. Empty when the line names no program.
std::vector<std::string> CommandArguments(const StarExpansion& line);

}  // namespace quiv
