// Multitasker detection and the time-slice release. There is never a multitasker here:
// detection picks colour text video and the release is the platform's idle wait.
#pragma once

#include "kit/input/input_slices.h"
#include "kit/util/door_edges.h"

namespace quiv {
void DetectMultitasker(MultitaskerSlice& s);
void ReleaseTimeSlice(DoorEdges& s);
}  // namespace quiv
