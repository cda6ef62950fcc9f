// DoorState: the door's whole state, made of one slice per subsystem, each defined in the
// folder of the part that owns it. Each layer's state adds its slices to the one below
// (CallState, HostState, ResState, LinkState, TermState, InputState, TextState,
// SysopState); a part takes the narrowest slice it needs, or its layer's state when it
// needs several. Fields hold the initial values given in the slices until kit
// initialisation and door open fill them. The edges come first: the clock and the poll set
// outlive every part that waits on them.
#pragma once

#include "kit/core/kit_events.h"
#include "kit/core/door_road.h"
#include "kit/sysop/status_slice.h"
#include "kit/text/door_display_host.h"
#include "kit/text/door_text_actions.h"

namespace quiv {

struct DoorState : SysopState {
  DoorState();
  ~DoorState();
  DoorState(const DoorState&) = delete;
  DoorState& operator=(const DoorState&) = delete;

  // What the lower layers tell this door acts on this door (Events points here).
  KitEvents OwnEvents{*this};
  // What the filter's actions do on this door (the road's text sink hands them here).
  DoorTextActions OwnTextActions{*this, *this, *this, *this, *this, *this, *this, *this, *this};
  // What displays go out through on this door (Out points here).
  DoorDisplayHost OwnDisplayHost{*this, *this, *this, *this, *this, *this, *this, *this};

  // The one output road, built over this state; OutputSlice::Road points to it.
  DoorRoad OwnRoad{*this};
};

}  // namespace quiv
