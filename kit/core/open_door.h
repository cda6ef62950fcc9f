// OpenDoor: hands the caller's connection to the kit (detection, records, port, output
// channel, status bar, both screens cleared). Returns only when the door is open.
#pragma once

#include "kit/core/door_state.h"

namespace quiv {
void OpenDoor(DoorState& s);
}  // namespace quiv
