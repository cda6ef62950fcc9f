// An open remote call for the terminal tests that run the assembled door.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "kit/core/door_state.h"
#include "kit/term/door_output.h"
#include "term/caller_driver.h"
#include "support/fake_clock.h"

namespace quiv::testing {

// An open remote call on COM1 whose transmitted bytes land in `sent`; the clock stands still
// so no watchdog minute interferes.
inline void ConnectCaller(DoorState& s, std::string& sent) {
  s.Link.Port = 0;
  s.Mode.LocalMode = false;
  s.Link.Fossil = std::make_unique<CallerLink>(sent);
  static FakeClock still;
  s.Edges.UseClock(still);
  s.Mode.DoorOpen = true;
  InstallDoorOutput(s.Channels);
}

}  // namespace quiv::testing
