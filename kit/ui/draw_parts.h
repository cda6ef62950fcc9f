// DrawParts: the parts a drawing on both screens goes through, kept by a drawing that lasts
// longer than one call (a field being edited, a window until it closes): the encoders' (the
// call's mode and records, the link, the caller's screen state, the edges) and the output.
#pragma once

#include "kit/term/term_slices.h"

namespace quiv {

struct DrawParts {
  const CallMode& Mode;
  const CallRecords& Records;
  LinkSlice& Link;
  ScreenSlice& Screen;
  OutputSlice& Out;
  DoorEdges& Edges;
};

}  // namespace quiv
