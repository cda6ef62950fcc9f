// KeyParts: the parts every key call works through, made once by the door's assembly and
// handed on as one value: the input's own (the keys, the watch) and what a poll services
// (the door's edges, the call's mode, its records with the time left, the link).
#pragma once

#include "kit/bbsfiles/call_slices.h"
#include "kit/comm/link_slice.h"
#include "kit/input/input_slices.h"
#include "kit/util/door_edges.h"

namespace quiv {

struct KeyParts {
  KeySlice& Keys;
  WatchSlice& Watch;
  DoorEdges& Edges;
  const CallMode& Mode;
  CallRecords& Records;
  LinkSlice& Link;
};

}  // namespace quiv
