#include "kit/input/multitasker.h"

#include "kit/util/idle.h"
#include "platform/poller.h"

namespace quiv {
// No multitasker shares the machine here and the screen is always colour text.
void DetectMultitasker(MultitaskerSlice& s) {
  s.VideoSegment = 0xB800;
  s.DesqviewPresent = false;
}
// Giving the slice away is the kit's idle wait: the local screen is drawn, then poll()
// sleeps until input arrives or a tick passes.
void ReleaseTimeSlice(DoorEdges& s) { IdleWait(s, platform::kTickMs); }
}  // namespace quiv
