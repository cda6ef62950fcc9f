#include "door/presentation.h"

#include <random>
#include <string>

#include "kit/core/open_door.h"
#include "kit/input/key_input.h"
#include "kit/term/door_output.h"
#include "kit/term/remote_encoder.h"
#include "kit/text/display_file.h"
#include "kit/util/program_end.h"
#include "platform/clock.h"

namespace velto {

namespace {

// Thirteen characters, flashed through colours 1 to 14 at the end.
constexpr std::string_view kCredit = "velto on QUIV";
static_assert(kCredit.size() == 13);

// The backspace steps the cursor one column left, so the block lands left of the move.
constexpr std::string_view kBlock = "\x08\xDB";

void Show(quiv::DoorState& s, const char* name) {
  quiv::DisplayFile(s, s.HomeDir + name, "", 0);  // a missing file shows nothing
}

}  // namespace

void Presentation(quiv::DoorState& s) {
  const auto now = s.Clock->Now();
  std::minstd_rand random(static_cast<unsigned>(
      quiv::platform::TicksFromTimeOfDay(now.Hour, now.Minute, now.Second, now.Hundredths)));
  std::uniform_int_distribution<int> wait(0, 49);

  quiv::OpenDoor(s);
  Show(s, "velto.chk");

  quiv::SetTextColour(s, 15);
  int column = 15;
  const int row = 7;
  quiv::Pause(s, 100);
  quiv::MoveCursor(s, 14, row);
  quiv::Write(s, kBlock);
  for (int step = 1; step <= 51; ++step) {
    quiv::MoveCursor(s, static_cast<std::uint8_t>(column - 1), row - 1);
    quiv::Write(s, kBlock);
    quiv::Pause(s, 50);
    quiv::MoveCursor(s, static_cast<std::uint8_t>(column), row);
    quiv::Pause(s, static_cast<std::uint16_t>(wait(random)));
    quiv::Write(s, kBlock);
    ++column;
    if (step == 51) {
      quiv::MoveCursor(s, 65, row - 1);
      quiv::Write(s, kBlock);
    }
  }
  quiv::Pause(s, 200);

  Show(s, "velto.t2b");
  quiv::ReadLn(s);  // waits for Enter from either side; the text is dropped
  Show(s, "velto.sav");

  for (std::uint8_t colour = 1; colour <= 14; ++colour) {
    quiv::MoveCursor(s, 33, 12);
    quiv::SetTextColour(s, colour);
    quiv::Write(s, kCredit);
    quiv::Pause(s, 100);
  }
  quiv::MoveCursor(s, 1, 25);
  quiv::EndProgram(0);
}

}  // namespace velto
