// Program end: every way out of the door unwinds to main through ProgramEnd, where the exit
// handler runs once. A run-time failure carries its Pascal-style error number and the two
// 16-bit values that locate the failing code.
#pragma once

#include <cstdint>

namespace quiv {

struct ProgramEnd {
  int Code = 0;
};

[[noreturn]] void EndProgram(int code);
// A run-time failure: error number (e.g. 201 range check, 255 caller error) and location.
[[noreturn]] void RunTimeError(int errorNumber, std::uint16_t segment = 0, std::uint16_t offset = 0);

struct RunTimeFailure {
  int ErrorNumber = 0;
  std::uint16_t Segment = 0;
  std::uint16_t Offset = 0;
};

}  // namespace quiv
