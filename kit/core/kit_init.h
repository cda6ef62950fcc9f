// Kit initialisation (paths, hook table, defaults) and the exit handler every end passes.
#pragma once

#include <string_view>

#include "kit/core/door_state.h"

namespace quiv {

// programPath: the program file's own path (from /proc/self/exe).
void KitInit(DoorState& s, std::string_view programPath);
void ExitHandler(DoorState& s);

// Runs a door program body under the kit: KitInit, body, and the exit handler once on every
// way out (return, EndProgram, run-time failure, uncaught exception). Returns the exit code.
int RunDoor(DoorState& s, std::string_view programPath, void (*body)(DoorState&));

}  // namespace quiv
