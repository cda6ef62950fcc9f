// chatprobe: a small door that starts the sysop's chat itself, for the chat's end-to-end
// tests. Its menu: P pages the sysop and says whether the sysop answered, C opens a chat at
// once, Q goes back to the BBS.
#include "kit/core/door_main.h"
#include "kit/core/open_door.h"
#include "kit/sysop/sysop_chat.h"
#include "kit/term/door_output.h"
#include "kit/ui/field_input.h"

namespace {

void Door(quiv::DoorState& s) {
  quiv::OpenDoor(s);
  for (;;) {
    quiv::Write(s.Channels, "`F7:[P]age the sysop, [C]hat, [Q]uit: ");
    const char key = quiv::GetAnswer(s.OwnKeys, "PCQ");
    quiv::WriteLn(s.Channels, key);
    if (key == 'Q') return;
    if (key == 'C') {
      quiv::SysopChat(s.OwnKeys, s.Term, s.Channels, s.Filter, s.Paths, s.Log, s.HostMode, s.Language);
      quiv::WriteLn(s.Channels, "chat over");
    } else {
      quiv::WriteLn(s.Channels,
                    quiv::PageSysop(s.OwnKeys, s.Term, s.Channels, s.Filter, s.Paths, s.Log, s.HostMode, s.Language)
                        ? "page answered"
                        : "page not answered");
    }
  }
}

}  // namespace

int main(int argc, char** argv) { return quiv::DoorMain(Door, argc, argv); }
