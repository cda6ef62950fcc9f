// OpenDoor: hands the caller's connection to the kit (detection, records, port, output
// channel, status bar, both screens cleared). Returns only when the door is open.
#pragma once

#include "kit/core/door_state.h"

namespace quiv {
// Opens the door; before it, writes reach the local screen only. A call that cannot be
// opened (no drop file, no port) ends the program with its message.
void OpenDoor(DoorState& s);
}  // namespace quiv
