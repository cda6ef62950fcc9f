// The state behind the public layer's handles: quiv::Door, Caller and Call hold a pointer to
// it, so the kit's DoorState is no part of what a door sees.
#pragma once

#include "kit/core/door_state.h"

namespace quiv::detail {

struct DoorSession {
  DoorState& State;
};

}  // namespace quiv::detail
