// The kit's own DoorEvents: each notification of a lower layer handed to the part above that
// acts on it (the status bar, node messages). Every DoorState starts with it.
#pragma once

#include "kit/util/door_events.h"

namespace quiv {
DoorEvents& KitEvents();
}  // namespace quiv
