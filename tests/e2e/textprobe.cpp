// textprobe: a small door on the kit for the end-to-end tests of display files. It opens
// the call from the node in its current directory as any door does, shows the display file
// named by its first argument (abort keys from the second, paging on), reports the result
// as "[result N]" and waits for Enter.
#include <string>

#include "kit/core/door_main.h"
#include "kit/core/open_door.h"
#include "kit/term/door_output.h"
#include "kit/text/display_file.h"
#include "kit/util/program_end.h"
#include "kit/util/strings.h"

namespace {

std::string gName;
std::string gKeys;

void Probe(quiv::DoorState& s) {
  quiv::OpenDoor(s);
  quiv::WriteLn(s.Channels, "[start]");
  const std::uint8_t result =
      quiv::DisplayFile(s.Display, s.Keys, s.Mode, s.Paths, s.Records, s.Edges.CurrentAttr, gName, gKeys, 1);
  quiv::WriteLn(s.Channels, "[result " + quiv::IntToStr(result) + "]");
  quiv::ReadLn(s.Channels);
  quiv::EndProgram(0);
}

}  // namespace

int main(int argc, char** argv) {
  gName = argc > 1 ? argv[1] : "TEST";
  gKeys = argc > 2 ? argv[2] : "";
  return quiv::DoorMain(Probe);
}
