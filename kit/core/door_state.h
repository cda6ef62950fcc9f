// DoorState: the door's whole state, made of one slice per subsystem, each defined in the
// folder of the part that owns it. The parts receive the narrowest slice they need; a part
// that needs the whole takes DoorState. Fields hold the initial values given in the slices
// until kit initialisation and door open fill them.
#pragma once

#include "kit/bbsfiles/call_slices.h"
#include "kit/comm/link_slice.h"
#include "kit/hostmode/host_slice.h"
#include "kit/input/input_slices.h"
#include "kit/res/res_slices.h"
#include "kit/sysop/status_slice.h"
#include "kit/term/term_slices.h"
#include "kit/text/text_slices.h"
#include "kit/util/door_edges.h"

namespace quiv {

// The edges come first: the clock and the poll set outlive every part that waits on them.
struct DoorState : DoorEdges,
                   CallPaths,
                   CallMode,
                   CallRecords,
                   LanguageSlice,
                   LogSlice,
                   HostSlice,
                   LinkSlice,
                   ScreenSlice,
                   OutputSlice,
                   KeySlice,
                   WatchSlice,
                   MultitaskerSlice,
                   FilterSlice,
                   DisplaySlice,
                   StatusSlice {
  DoorState();
  ~DoorState();
  DoorState(const DoorState&) = delete;
  DoorState& operator=(const DoorState&) = delete;
};

}  // namespace quiv
