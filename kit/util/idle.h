// The kit's one waiting point: draws the local screen, then waits in the platform's poll
// for input or the timeout. Also the rate-limited redraw during output, and the safe
// point where a SIGTERM or SIGINT ends the call.
#pragma once

#include "kit/util/door_edges.h"

namespace quiv {
// Waits up to ms milliseconds (at most one tick), returning early on input.
void IdleWait(DoorEdges& s, int ms);
// A plain delay that services nothing (the language loader's warning pauses, pauses before
// the input is serviced). The local screen is drawn first: what was written stays in front
// of the sysop while it lasts.
void PlainDelay(DoorEdges& s, int ms);
// Redraws the sysop's screen when 30 ms have passed since the last drawing (force: now),
// and rings the bell for every BEL the screen has seen since.
void RefreshConsole(DoorEdges& s, bool force = false);
// A termination signal has arrived: the call ends in order with EndProgram(0). Called at
// safe points only: every IdleWait (before and after the wait) and after every write
// statement, never while the exit handler runs.
void CheckTerminateRequest(DoorEdges& s);
}  // namespace quiv
