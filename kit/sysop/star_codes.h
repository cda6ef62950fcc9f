// Star codes of a command line in the BBS's manner (*N node, *T minutes left, *F first name
// and so on), expanded with the caller's data, and the split into program and parameters.
// Pure: the values come in, the line and the codes' side effects come out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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

struct StarExpansion {
  std::string Line;           // at most 255 characters
  bool KeepPortOpen = false;  // *H
  bool ClearChat = false;     // *#
};

StarExpansion ExpandStarCodes(std::string_view line, const StarCodeValues& values);

// Caller-typed text made safe for a command line: drops every character a POSIX shell (or
// the DOS one) treats as an operator, quote, expansion or pattern, and control characters.
// Spaces stay: they separate words, which is what the name codes are expected to give.
std::string ShellSafeText(std::string_view text);

struct CommandSplit {
  std::string Program;
  std::string Parameters;  // passed on unchanged
};
// Leading spaces go; the program is the first word; the one character after it is dropped.
CommandSplit SplitCommandLine(std::string_view line);

}  // namespace quiv
