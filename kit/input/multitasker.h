// Multitasker detection and the time-slice release. There is never a multitasker here:
// detection picks colour text video and the release is the platform's idle wait.
#pragma once

#include "kit/core/door_state.h"

namespace quiv {
void DetectMultitasker(DoorState& s);
void ReleaseTimeSlice(DoorState& s);
}  // namespace quiv
