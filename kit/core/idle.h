// The kit's one waiting point: draws the local screen when it changed, then waits in the
// platform's poll for input or the timeout. Also the rate-limited redraw during output.
#pragma once

#include "kit/core/door_state.h"

namespace quiv {
// Waits up to ms milliseconds (in slices of at most one tick), returning early on input.
void IdleWait(DoorState& s, int ms);
// Redraws the sysop's screen if it changed and 30 ms have passed (force: now).
void RefreshConsole(DoorState& s, bool force = false);
}  // namespace quiv
