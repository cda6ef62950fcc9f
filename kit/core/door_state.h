// DoorState: the door's whole state, which owns its parts by value: one slice per subsystem,
// each defined in the folder of the part that owns it, and the assembly's own parts built over
// them (the events, the filter's actions, the display host, the output road). A part's
// functions take that part and the few others they use, each named in the signature; only
// the door's assembly (open, the exit handler, the main loop, the sysop keys' dispatch)
// takes the whole. Fields hold the initial values given in the slices until kit
// initialisation and door open fill them.
#pragma once

#include "kit/bbsfiles/call_slices.h"
#include "kit/comm/link_slice.h"
#include "kit/core/door_road.h"
#include "kit/core/kit_events.h"
#include "kit/hostmode/host_slice.h"
#include "kit/input/input_slices.h"
#include "kit/input/key_parts.h"
#include "kit/res/res_slices.h"
#include "kit/sysop/status_slice.h"
#include "kit/term/term_slices.h"
#include "kit/text/door_display_host.h"
#include "kit/text/door_text_actions.h"
#include "kit/text/text_slices.h"
#include "kit/util/door_edges.h"

namespace quiv {

struct DoorState {
  DoorState();
  ~DoorState();
  DoorState(const DoorState&) = delete;
  DoorState& operator=(const DoorState&) = delete;

  // The edges first: the clock and the poll set outlive every part that waits on them.
  DoorEdges Edges;
  CallPaths Paths;
  CallMode Mode;
  CallRecords Records;
  HostSlice HostMode;
  LanguageSlice Language;
  LogSlice Log;
  LinkSlice Link;
  ScreenSlice Term;
  OutputSlice Channels;
  KeySlice Keys;
  WatchSlice Watch;
  MultitaskerSlice Multitasker;
  FilterSlice Filter;
  DisplaySlice Display;
  StatusSlice Status;

  // What every key call works through on this door.
  KeyParts OwnKeys{Keys, Watch, Edges, Mode, Records, Link};
  // What the lower layers tell this door acts on this door (Events points here).
  KitEvents OwnEvents{*this};
  // What the filter's actions do on this door (the road's text sink hands them here).
  DoorTextActions OwnTextActions{OwnKeys, Paths, Term, Display};
  // What displays go out through on this door (Out points here).
  DoorDisplayHost OwnDisplayHost{Channels, OwnKeys, Language};

  // The one output road, built over this state; OutputSlice::Road points to it.
  DoorRoad OwnRoad{*this};
};

}  // namespace quiv
