// Program end: every way out of the door unwinds to RunDoor through ProgramEnd, where the
// exit handler runs once. A run-time failure carries its Pascal-style error number and
// the two 16-bit values that locate the failing code: here the high and low halves of
// the failing call's address relative to the program's load address, so that
// `addr2line -e velto 0xSSSSOOOO` names the line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quiv {

struct ProgramEnd {
  int Code = 0;
};

struct RunTimeFailure {
  int ErrorNumber = 0;
  std::uint16_t Segment = 0;
  std::uint16_t Offset = 0;
};

// Error numbers of the run-time.
inline constexpr int kErrorFileNotFound = 2;
inline constexpr int kErrorPathNotFound = 3;
inline constexpr int kErrorAccessDenied = 5;
inline constexpr int kErrorDiskRead = 100;
inline constexpr int kErrorDiskWrite = 101;
inline constexpr int kErrorDivisionByZero = 200;
inline constexpr int kErrorRangeCheck = 201;
inline constexpr int kErrorHeapOverflow = 203;
inline constexpr int kErrorUnhandled = 217;
inline constexpr int kErrorInvalidCall = 255;  // a caller broke a routine's rules

// The door's slice of its end: a run-time failure carried to the exit handler (0 = an
// ordinary end), whether the handler has run, and the failures the sysop must hear of also
// on a headless node (ReportFailure): written to standard error once the sysop's terminal
// has been given back.
struct EndState {
  std::vector<std::string> FailureLines;
  // How many of FailureLines standard error has had already: a headless node's are said as
  // they come (nothing is drawn there to wipe them), the rest once the terminal is back.
  std::size_t FailureLinesSaid = 0;
  // The name standard error's lines begin with ("velto"); empty: the lines are the program's
  // to print (tests, probes).
  std::string ProgramName;
  int RunTimeErrorCode = 0;
  // What an exception that ended the door said of itself (its what()), for the sysop.
  std::string FailureText;
  std::uint16_t ErrorSegment = 0;
  std::uint16_t ErrorOffset = 0;
  bool ExitHandlerRan = false;
};

[[noreturn]] void EndProgram(int code);
// A run-time failure. Without a location (0:0) the caller's own address is taken.
[[noreturn]] void RunTimeError(int errorNumber, std::uint16_t segment = 0, std::uint16_t offset = 0);

}  // namespace quiv
