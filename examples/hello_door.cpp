// A minimal door on the QUIV kit: greet the caller by name, ask one question, go back.
// Build it against the `quiv` library (see examples/CMakeLists.txt); run it where velto runs.
#include <quiv/quiv.h>

int main(int argc, char** argv) {
  return quiv::Door::Run(argc, argv, [](quiv::Door& door) {
    door.Open();  // from here on, every write reaches the caller and the sysop's screen
    // Codes (centre, colour) come from the format; the name is written as it is.
    door.WriteLineF("`C:`F14:Hello, {}!", door.Caller().Name());
    door.WriteCodes("`F7:What is your favourite colour? ");
    const std::string answer = door.ReadLine();
    door.WriteLineF("`F10:{}`F7: it is. Back to the BBS now.", answer);
  });  // returning ends the door: the kit writes the caller's record back
}
