#include "kit/core/door_state.h"

#include "platform/console.h"
#include "platform/dos_file.h"
#include "platform/fossil_driver.h"

namespace quiv {
DoorState::DoorState() = default;
DoorState::~DoorState() = default;
}  // namespace quiv
