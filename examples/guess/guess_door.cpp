// A small game on the QUIV kit: guess the number. It shows the kit's menus: a hot-key menu
// from a display file (GUESS.ANS / GUESS.ASC beside the program), a pop-up menu for the
// range, a framed window for the hall of fame, an edit field for the guesses, one-key
// answers and a yes/no question. Every key is read
// through the kit, so the sysop's hot keys (chat among them) work at any prompt.
//
// The hall of fame is GUESS.SCO in the directory the door runs in, or the file $GUESS_SCORES
// names (a DOS path, as the BBS's own: nodes that name one file share one hall), one
// "points<TAB>name" line per entry, best first, read and changed under the DOS sharing locks.
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "base/parse_int.h"
#include "kit/bbsfiles/exit_info_layout.h"
#include "kit/core/door_main.h"
#include "kit/core/open_door.h"
#include "kit/term/door_output.h"
#include "kit/term/remote_encoder.h"
#include "kit/ui/field_input.h"
#include "kit/ui/menus.h"
#include "kit/ui/paint.h"
#include "platform/dos_file.h"

namespace {

constexpr std::size_t kHallSize = 10;

struct Level {
  const char* Name;
  int Highest, Tries, Points;  // points per try left over
};
constexpr Level kLevels[] = {{"Easy", 50, 6, 10}, {"Normal", 100, 7, 20}, {"Hard", 1000, 10, 50}};

struct Entry {
  int Points = 0;
  std::string Name;
};

namespace pf = quiv::platform;

std::string HallPath() {
  const char* named = std::getenv("GUESS_SCORES");
  return named && *named ? named : "GUESS.SCO";
}

// The hall under a lock: DenyWrite to read it, DenyAll to change it. While another node holds
// it this waits, a tick at a time with the keys serviced, up to ten seconds.
pf::DosFile OpenHall(quiv::DoorState& s, pf::Access access, pf::Share share) {
  constexpr std::uint16_t kTick = 55;
  for (int waited = 0;; waited += kTick) {
    pf::DosFile f = pf::DosFile::Open(HallPath(), access, share);
    if (f.IsOpen() || f.Error() != pf::kDosSharingViolation || waited >= 10000) return f;
    quiv::Pause(s, kTick);
  }
}

std::string ReadAll(pf::DosFile& f) {
  const long size = f.Size();
  std::string bytes(static_cast<std::size_t>(std::max(size, 0L)), '\0');
  const long got = f.Read({reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()});
  bytes.resize(static_cast<std::size_t>(std::max(got, 0L)));
  return bytes;
}

std::vector<Entry> ParseHall(const std::string& text) {
  std::vector<Entry> hall;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const auto tab = line.find('\t');
    if (tab == std::string::npos) continue;
    const auto points = quiv::ParseInt<int>(std::string_view(line).substr(0, tab));
    if (points) hall.push_back({*points, line.substr(tab + 1)});
  }
  return hall;
}

std::vector<Entry> ReadHall(quiv::DoorState& s) {
  pf::DosFile f = OpenHall(s, pf::Access::Read, pf::Share::DenyWrite);
  return f.IsOpen() ? ParseHall(ReadAll(f)) : std::vector<Entry>{};
}

// Enters a score; its place in the hall (1-based), or 0 when it is not among the best. The
// file is read, changed and written under one lock, so two nodes that score at once both
// find their entry in it.
int EnterScore(quiv::DoorState& s, int points, const std::string& name) {
  pf::DosFile::OpenAppend(HallPath()).Close();  // made when missing, never truncated
  pf::DosFile f = OpenHall(s, pf::Access::ReadWrite, pf::Share::DenyAll);
  if (!f.IsOpen()) {
    quiv::WriteLn(s, "`F12:The hall of fame: ", pf::DosErrorText(f.Error()), "`F7:");
    return 0;
  }
  std::vector<Entry> hall = ParseHall(ReadAll(f));
  const auto at = std::find_if(hall.begin(), hall.end(), [&](const Entry& e) { return e.Points < points; });
  const int place = static_cast<int>(at - hall.begin()) + 1;
  if (place > static_cast<int>(kHallSize)) return 0;
  hall.insert(at, {points, name});
  if (hall.size() > kHallSize) hall.resize(kHallSize);
  std::string text;
  for (const Entry& e : hall) text += std::to_string(e.Points) + '\t' + e.Name + '\n';
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  if (!f.Seek(0) || f.Write(bytes) != static_cast<long>(bytes.size()) || !f.Truncate(static_cast<long>(text.size())))
    quiv::WriteLn(s, "`F12:The hall of fame could not be written: ", pf::DosErrorText(f.Error()), "`F7:");
  return place;
}

void ShowHall(quiv::DoorState& s) {
  const std::vector<Entry> hall = ReadHall(s);
  const int height = static_cast<int>(std::max<std::size_t>(hall.size(), 1)) + 4;
  quiv::ScreenWindow window(s, 20, 4, 40, height, {quiv::BoxLines::Double, 0x1F, 0x1E, 0x17},
                            "Hall of fame");
  quiv::SetTextColour(s, 15);
  quiv::SetTextBackground(s, 1);
  int row = window.InsideTop() + 1;
  if (hall.empty()) {
    quiv::MoveCursor(s, static_cast<std::uint8_t>(window.InsideLeft() + 2), static_cast<std::uint8_t>(row));
    quiv::Write(s, "Nobody yet: be the first!");
  }
  for (std::size_t i = 0; i < hall.size(); ++i, ++row) {
    quiv::MoveCursor(s, static_cast<std::uint8_t>(window.InsideLeft() + 2), static_cast<std::uint8_t>(row));
    std::string name = hall[i].Name.substr(0, 24);
    name.resize(24, ' ');
    quiv::Write(s, i < 9 ? " " : "", static_cast<int>(i + 1), ". ", name, " ", hall[i].Points);
  }
  quiv::MoveCursor(s, static_cast<std::uint8_t>(window.InsideLeft() + 2),
                   static_cast<std::uint8_t>(window.InsideTop() + height - 3));
  quiv::Write(s, "Press any key");
  quiv::GetEditKey(s);
}  // the window closes: the menu under it is back

// One round; false when the caller left the pop-up menu with Esc (nothing was played).
bool Play(quiv::DoorState& s, const std::string& name, std::mt19937& random) {
  std::vector<quiv::MenuItem> items;
  for (const Level& l : kLevels) items.push_back({std::string(l.Name) + "  1 to " + std::to_string(l.Highest)});
  quiv::PopupOptions options;
  options.Selected = 1;  // Normal lit first
  const int choice = quiv::PopupMenu(s, items, "How hard?", options);
  if (choice < 0) return false;
  const Level& level = kLevels[choice];
  const int secret = std::uniform_int_distribution<int>(1, level.Highest)(random);
  quiv::ClearScreen(s);
  quiv::WriteLn(s, "`F14:", level.Name, "`F7: - I am thinking of a number from 1 to ", level.Highest,
                ". You have ", level.Tries, " tries.");
  for (int tries = 1; tries <= level.Tries; ++tries) {
    quiv::Write(s, "`F11:Guess ", tries, ": ");
    quiv::FieldSpec field;
    field.MaxLength = std::to_string(level.Highest).size();
    field.Allowed = "0123456789";
    const std::optional<std::string> typed = quiv::EditField(s, field);
    quiv::WriteLn(s);
    if (!typed) {  // Esc
      quiv::WriteLn(s, "`F12:Given up. `F7:The number was ", secret, ".");
      return true;
    }
    const auto guess = quiv::ParseInt<int>(*typed);
    if (!guess || *guess < 1 || *guess > level.Highest) {
      quiv::WriteLn(s, "`F12:A number from 1 to ", level.Highest, ", please.");
      --tries;
      continue;
    }
    if (*guess != secret) {
      quiv::WriteLn(s, *guess < secret ? "`F10:Too low." : "`F10:Too high.");
      continue;
    }
    const int points = (level.Tries - tries + 1) * level.Points;
    quiv::WriteLn(s, "`F14:Right! `F7:", tries, tries == 1 ? " try" : " tries", ", ", points, " points.");
    if (const int place = EnterScore(s, points, name); place > 0)
      quiv::WriteLn(s, "`F13:You are number ", place, " in the hall of fame!");
    return true;
  }
  quiv::WriteLn(s, "`F12:Out of tries. `F7:The number was ", secret, ".");
  return true;
}

// The main menu, GUESS.ANS or GUESS.ASC beside the program: a key is taken while it is
// still being drawn. Without the file the menu is one line.
char MainMenu(quiv::DoorState& s) {
  quiv::ClearScreen(s);
  const char key = static_cast<char>(quiv::HotKeyMenu(s, "GUESS", "PHQ"));
  if (key != 0) return key;
  quiv::Write(s, "`F14:[P]`F7:lay  `F14:[H]`F7:all of fame  `F14:[Q]`F7:uit? ");
  return quiv::GetAnswer(s, "PHQ");
}

void Door(quiv::DoorState& s) {
  quiv::OpenDoor(s);
  const std::string name = quiv::GetPString(s.ExitInfo.Bytes, quiv::exitinfo::UserName);
  std::mt19937 random{std::random_device{}()};
  for (char key = MainMenu(s); key != 'Q';) {
    if (key == 'H') {
      ShowHall(s);  // a window over the menu, which is back when it closes
      key = quiv::GetAnswer(s, "PHQ");
      continue;
    }
    if (!Play(s, name, random)) {  // Esc in the pop-up menu: the menu under it is back
      key = quiv::GetAnswer(s, "PHQ");
      continue;
    }
    quiv::Write(s, "`F7:");
    key = quiv::AskYesNo(s, "Another round") ? 'P' : MainMenu(s);
  }
  quiv::ClearScreen(s);
  quiv::WriteLn(s, "`F7:Thanks for playing, ", name, ".");
}

}  // namespace

int main(int argc, char** argv) { return quiv::DoorMain(Door, argc, argv); }
