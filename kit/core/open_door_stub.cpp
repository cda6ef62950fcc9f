// Placeholder until the door issue lands: marks the door open and installs the channel.
#include "kit/core/open_door.h"

#include "kit/term/door_output.h"

namespace quiv {
void OpenDoor(DoorState& s) {
  if (s.DoorOpen) return;
  s.DoorOpen = true;
  s.CurrentAttr = s.RemoteAttr = 7;
  s.Screen.TextAttr = 7;
  s.Screen.ClrScr();
  s.LocalMode = true;
  InstallDoorOutput(s);
}
}  // namespace quiv
