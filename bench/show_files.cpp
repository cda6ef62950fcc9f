// show_files: a door that opens the call and shows the display files that SHOW_FILES names
// (paths, separated by spaces) one after another, no abort keys, not paged, then ends. The
// door behind the rows of many small screens in a row (bench/door_files.py) and the e2e
// test that a display ends without an idle sleep.
#include <cstdlib>
#include <string>
#include <string_view>

#include "kit/core/door_main.h"
#include "kit/core/open_door.h"
#include "kit/text/display_file.h"
#include "kit/util/program_end.h"

namespace {

void ShowFiles(quiv::DoorState& s) {
  quiv::OpenDoor(s);
  const char* names = std::getenv("SHOW_FILES");
  std::string_view rest = names ? names : "";
  while (!rest.empty()) {
    const std::size_t space = rest.find(' ');
    const std::string_view name = rest.substr(0, space);
    if (!name.empty())
      quiv::DisplayFile(s.Display, s.Keys, s.Mode, s.Paths, s.Records, s.Edges.CurrentAttr, name, "", 0);
    rest = space == std::string_view::npos ? std::string_view{} : rest.substr(space + 1);
  }
  quiv::EndProgram(0);
}

}  // namespace

int main(int argc, char** argv) { return quiv::DoorMain(ShowFiles, argc, argv); }
