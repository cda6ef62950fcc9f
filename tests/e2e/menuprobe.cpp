// menuprobe: a small door on the kit's menus for the key end-to-end tests. A pop-up of three
// fruits, the first of them "Äpfel", shown again after every choice until Esc; then the
// hot-key menu of the display file OBST with the keys Ä, B and Z. Each answer is one line:
// "popup: N" (the item's index, -1 for Esc) and "hot key: XX" (the key in hex).
#include "kit/core/door_main.h"
#include "kit/core/open_door.h"
#include "kit/term/door_output.h"
#include "kit/ui/menus.h"
#include "kit/util/strings.h"

namespace {

void Door(quiv::DoorState& s) {
  quiv::OpenDoor(s);
  const std::vector<quiv::MenuItem> fruits{{"\x8Epfel"}, {"Birnen"}, {"Zitronen"}};
  for (;;) {
    const int chosen = quiv::PopupMenu(s.OwnKeys, s.Term, s.Channels, s.Filter, fruits, "Obst");
    quiv::WriteLn(s.Channels, "popup: ", chosen);
    if (chosen < 0) break;
  }
  const std::uint8_t key = quiv::HotKeyMenu(s.OwnKeys, s.Display, s.Paths, "OBST", "\x8E" "BZ");
  quiv::WriteLn(s.Channels, "hot key: ", quiv::HexByte(key));
}

}  // namespace

int main(int argc, char** argv) { return quiv::DoorMain(Door, argc, argv); }
