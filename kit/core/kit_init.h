// Kit initialisation (signals, paths, hook table, defaults) and the exit handler every end
// of the program passes exactly once.
#pragma once

#include <string_view>

#include "kit/core/door_state.h"

namespace quiv {

// programPath: the program file's own path (from /proc/self/exe).
void KitInit(DoorState& s, std::string_view programPath);
// The ten steps of the way out; the first call does them, later calls do nothing. Before
// door open only the speaker and the start directory are dealt with. Writing EXITINFO.BBS
// back may end the program at once (ProgramEnd out of here); the rest is then skipped.
void ExitHandler(DoorState& s);

// Runs a door program body under the kit: KitInit, body, and the exit handler once on every
// way out (return, EndProgram, a run-time failure, any other exception: 217, a failed
// allocation: 203). Returns the exit code: the EndProgram code, else the error number, else
// 0; an end from inside the handler makes it 0 (a failure there: its number).
int RunDoor(DoorState& s, std::string_view programPath, void (*body)(DoorState&));

}  // namespace quiv
