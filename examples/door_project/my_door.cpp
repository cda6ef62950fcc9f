// The README's example door, built as a door author's own project would build it.
#include <quiv/quiv.h>

int main(int argc, char** argv) {
  return quiv::Door::Run(argc, argv, [](quiv::Door& door) {
    door.Open();                                         // both screens from here on
    door.WriteCodesLine("`C:`F14:Hello!");               // backtick codes: centre, bright yellow
    door.WriteLineF("`F7:Node {}", door.Call().Node());  // codes in the format, arguments as they are
    door.ReadLine();                                     // a line from the caller or the sysop
  });                                                    // returning writes the caller's record back
}
