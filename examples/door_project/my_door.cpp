// The README's example door, built as a door author's own project would build it.
#include "kit/core/door_main.h"
#include "kit/core/open_door.h"
#include "kit/term/door_output.h"
#include "kit/term/formatted_output.h"

void Door(quiv::DoorState& s) {
  quiv::OpenDoor(s);                         // both screens from here on
  quiv::WriteLn(s, "`C:`F14:Hello!");        // backtick codes: centre, bright yellow
  quiv::WriteLnF(s, "`F7:Node {}", s.NodeNumber);  // formatted (std::format or {fmt}), codes too
  quiv::ReadLn(s);                           // a line from the caller or the sysop
}                                            // returning writes the caller's record back

int main(int argc, char** argv) { return quiv::DoorMain(Door, argc, argv); }
