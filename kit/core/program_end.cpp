/*
 * Both ends are exceptions, so destructors run on the way up to RunDoor.
 */
#include "kit/core/program_end.h"

namespace quiv {
[[noreturn]] void EndProgram(int code) { throw ProgramEnd{code}; }
[[noreturn]] void RunTimeError(int errorNumber, std::uint16_t segment, std::uint16_t offset) {
  throw RunTimeFailure{errorNumber, segment, offset};
}
}  // namespace quiv
