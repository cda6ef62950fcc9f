// The kit's own OutputStages (the input poll, the abort keys and the filter the output's
// road runs through) and KeyHooks (the door's hooks called on the whole state); every
// DoorState starts with them. The default hooks, declared with the input, are defined here.
#pragma once

#include "kit/input/input_slices.h"
#include "kit/term/output_stages.h"

namespace quiv {
OutputStages& KitStages();
KeyHooks& KitHooks();
}  // namespace quiv
