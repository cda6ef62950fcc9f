// A minimal door on the QUIV kit: greet the caller by name, ask one question, go back.
// Build it against the `quiv` library (see examples/CMakeLists.txt); run it where velto runs.
#include <string>

#include "kit/bbsfiles/exit_info_layout.h"
#include "kit/core/door_main.h"
#include "kit/core/open_door.h"
#include "kit/term/door_output.h"

namespace {

void Door(quiv::DoorState& s) {
  quiv::OpenDoor(s);  // from here on, every write reaches the caller and the sysop's screen
  const std::string name = quiv::GetPString(s.ExitInfo.Bytes, quiv::exitinfo::UserName);
  quiv::WriteLn(s, "`C:`F14:Hello, " + name + "!");  // backtick codes: centre, colour
  quiv::Write(s, "`F7:What is your favourite colour? ");
  const std::string answer = quiv::ReadLn(s);
  quiv::WriteLn(s, "`F10:" + answer + "`F7: it is. Back to the BBS now.");
}  // returning ends the door: the kit writes the caller's record back

}  // namespace

int main(int argc, char** argv) { return quiv::DoorMain(Door, argc, argv); }
