// The kit's own OutputStages (the input poll, the abort keys and the filter the output's
// road runs through); every DoorState starts with them.
#pragma once

#include "kit/term/output_stages.h"

namespace quiv {
OutputStages& KitStages();
}  // namespace quiv
