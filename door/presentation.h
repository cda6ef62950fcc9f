// The door's own job: three display files, the block bar, the wait for Enter, the credit.
#pragma once

#include <quiv/quiv.h>

namespace velto {
void Presentation(quiv::Door& door);
}  // namespace velto
