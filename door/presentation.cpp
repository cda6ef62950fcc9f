#include "presentation.h"

#include <random>
#include <string>

namespace velto {

namespace {

// Thirteen characters, flashed through colours 1 to 14 at the end.
constexpr std::string_view kCredit = "velto on QUIV";
static_assert(kCredit.size() == 13);

// The backspace steps the cursor one column left, so the block lands left of the move.
constexpr std::string_view kBlock = "\x08\xDB";

void Show(quiv::Door& door, const char* name) {
  door.DisplayFile(door.HomeDir() + name);  // a missing file shows nothing
}

// The seed: the time of day in PC timer ticks.
unsigned Seed(const quiv::LocalTime& t) {
  const unsigned long long centis = ((t.Hour * 60ULL + t.Minute) * 60 + t.Second) * 100 + t.Hundredths;
  return static_cast<unsigned>(centis * 1193180 / 65536 / 100);
}

}  // namespace

void Presentation(quiv::Door& door) {
  std::minstd_rand random(Seed(door.Now()));
  std::uniform_int_distribution<int> wait(0, 49);

  door.Open();
  Show(door, "velto.chk");

  door.SetColour(quiv::Colour::White);
  int column = 15;
  const int row = 7;
  door.Pause(100);
  door.MoveCursor(14, row);
  door.Write(kBlock);
  for (int step = 1; step <= 51; ++step) {
    door.MoveCursor(column - 1, row - 1);
    door.Write(kBlock);
    door.Pause(50);
    door.MoveCursor(column, row);
    door.Pause(wait(random));
    door.Write(kBlock);
    ++column;
    if (step == 51) {
      door.MoveCursor(65, row - 1);
      door.Write(kBlock);
    }
  }
  door.Pause(200);

  Show(door, "velto.t2b");
  door.ReadLine();  // waits for Enter from either side; the text is dropped
  Show(door, "velto.sav");

  for (std::uint8_t colour = 1; colour <= 14; ++colour) {
    door.MoveCursor(33, 12);
    door.SetColour(static_cast<quiv::Colour>(colour));
    door.Write(kCredit);
    door.Pause(100);
  }
  door.MoveCursor(1, 25);
  door.Exit(0);
}

}  // namespace velto
