// The state behind the public layer's handles: quiv::Door, Caller and Call hold a pointer to
// it, so the kit's DoorState is no part of what a door sees.
#pragma once

#include "kit/core/door_state.h"

namespace quiv::detail {

struct DoorSession {
  DoorState& State;
  // The data directory looked at (data_trouble.h), or asked for before the door was open.
  bool DataDirChecked = false;
  bool DataDirAsked = false;
  // The sysop was told of a data directory or shared file that could not be used.
  bool DataTroubleTold = false;
};

}  // namespace quiv::detail
