#include "kit/core/door_state.h"

#include "kit/term/door_output.h"
#include "platform/console.h"
#include "platform/dos_file.h"
#include "platform/fossil_driver.h"

namespace quiv {
DoorState::DoorState() {
  Edges.Events = &OwnEvents;
  Display.Out = &OwnDisplayHost;
  Channels.Road = &OwnRoad;
  Channels.Input = LocalInputChannel();
  Channels.Output = LocalOutputChannel();
}
DoorState::~DoorState() = default;
}  // namespace quiv
