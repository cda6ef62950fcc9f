// Placeholder until the port-layer issue lands.
#include "kit/input/multitasker.h"

#include "platform/idle.h"

namespace quiv {
void DetectMultitasker(DoorState& s) {
  s.VideoSegment = 0xB800;
  s.DesqviewPresent = false;
}
void ReleaseTimeSlice(DoorState&) { platform::Idle(); }
}  // namespace quiv
