// The door's own job: three display files, the block bar, the wait for Enter, the credit.
#pragma once

#include "kit/core/door_state.h"

namespace velto {
void Presentation(quiv::DoorState& s);
}  // namespace velto
