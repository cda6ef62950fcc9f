// The whole start-up and end of a door program in one call: the sysop's console, the
// multitasker check, kit initialisation, the door's body, and the exit handler on every way
// out. A door's main() is `return quiv::DoorMain(MyDoor);`.
#pragma once

#include "kit/core/door_state.h"

namespace quiv {
int DoorMain(void (*body)(DoorState&));
}  // namespace quiv
