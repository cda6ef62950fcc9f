#include "door/presentation.h"

#include "kit/core/open_door.h"
#include "kit/term/door_output.h"

namespace velto {
void Presentation(quiv::DoorState& s) {
  quiv::OpenDoor(s);
  quiv::WriteLn(s, "velto");
}
}  // namespace velto
