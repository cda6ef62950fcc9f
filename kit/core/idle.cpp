/*
 * Draws the sysop's screen from the cell buffer, then waits at most one tick, so a longer wait
 * needs a loop around it.
 */
#include "kit/core/idle.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/idle.h"

namespace quiv {
void RefreshConsole(DoorState& s, bool) {
  if (s.Console && !s.Console->IsHeadless())
    s.Console->Render(s.Screen.Memory(), s.Screen.CursorX(), s.Screen.CursorY());
}
void IdleWait(DoorState& s, int ms) {
  RefreshConsole(s, true);
  platform::Idle(std::min(ms, platform::kTickMs));
}
}  // namespace quiv
