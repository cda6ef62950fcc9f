/*
 * Ends the program by throwing, so that the stack unwinds: an ordinary end carries its exit code,
 * a run-time failure its number and location.
 */
#include "kit/util/program_end.h"

#include <cstdint>

// The linker's mark of where the program's image starts.
extern "C" char __executable_start;

namespace quiv {

[[noreturn]] void EndProgram(int code) { throw ProgramEnd{code}; }

// Must not be inlined, or the return address would no longer be the caller's.
[[noreturn]] __attribute__((noinline)) void RunTimeError(int errorNumber, std::uint16_t segment,
                                                         std::uint16_t offset) {
  if (segment == 0 && offset == 0) {
    const auto at = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0)) -
                    reinterpret_cast<std::uintptr_t>(&__executable_start);
    // A distance of 0x1A2B4 gives segment 0x0001 and offset 0xA2B4.
    segment = static_cast<std::uint16_t>(at >> 16);
    offset = static_cast<std::uint16_t>(at);
  }
  throw RunTimeFailure{errorNumber, segment, offset};
}

}  // namespace quiv
