// External programs run from the door (the sysop's shell and function keys, the ^X macro):
// the caller's files and port are handed over before and taken back after, and the time
// the program runs is charged neither to the caller's limit nor to the inactivity limit.
#pragma once

#include <string_view>

#include "kit/sysop/status_slice.h"
#include "kit/sysop/star_codes.h"

namespace quiv {

// Expands the star codes of commandLine, runs the program and restores the door's state.
void RunCommand(SysopState& s, std::string_view commandLine);

// The star-code values of the call as it stands.
StarCodeValues CallerStarCodes(const SysopState& s);

}  // namespace quiv
