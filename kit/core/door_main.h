// The whole start-up and end of a door program in one call: the command line, the sysop's
// console, the multitasker check, kit initialisation, the door's body, and the exit handler
// on every way out. A door's main() is `return quiv::DoorMain(MyDoor, argc, argv);`.
//
// The command line is optional: a drop file (DOOR32.SYS, DOOR.SYS, DORINFO<n>.DEF) or a
// node directory, which becomes the directory the door runs in; `--help` and `--version`
// print and touch nothing. Without an argument the door starts where it was started.
#pragma once

#include "kit/core/door_state.h"

namespace quiv {
// Runs body as the door, with everything around it (above); returns the program's exit code
// for main() to return: the errorlevel the door ended with, 0 after a normal end.
int DoorMain(void (*body)(DoorState&), int argc = 0, char** argv = nullptr);
}  // namespace quiv
