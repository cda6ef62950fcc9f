#include "kit/core/door_state.h"

#include "kit/term/door_output.h"
#include "platform/console.h"
#include "platform/dos_file.h"
#include "platform/fossil_driver.h"

namespace quiv {
DoorState::DoorState() {
  Events = &OwnEvents;
  Out = &OwnDisplayHost;
  Road = &OwnRoad;
  Input = LocalInputChannel();
  Output = LocalOutputChannel();
}
DoorState::~DoorState() = default;
}  // namespace quiv
