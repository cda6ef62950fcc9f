// A small game on the QUIV kit: guess the number. It shows the kit's menus: a hot-key menu
// from a display file (GUESS.ANS / GUESS.ASC beside the program), a pop-up menu for the
// range, a framed window for the hall of fame, an edit field for the guesses, one-key
// answers and a yes/no question. Every key is read
// through the kit, so the sysop's hot keys (chat among them) work at any prompt.
//
// The hall of fame is GUESS.SCO in the door's data directory, which every node shares
// (QUIV_DATA, else beside the program), or the file $GUESS_SCORES names (a DOS path, as the
// BBS's own), one "points<TAB>name" line per entry, best first, read and changed under the
// sharing locks and replaced whole in one step.
#include <quiv/quiv.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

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

std::string HallPath(const quiv::Door& door) {
  const char* named = std::getenv("GUESS_SCORES");
  return named && *named ? named : door.DataDir() + "GUESS.SCO";
}

std::optional<int> ParseNumber(std::string_view text) {
  int v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

std::vector<Entry> ParseHall(const std::string& text) {
  std::vector<Entry> hall;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const auto tab = line.find('\t');
    if (tab == std::string::npos) continue;
    const auto points = ParseNumber(std::string_view(line).substr(0, tab));
    if (points) hall.push_back({*points, line.substr(tab + 1)});
  }
  return hall;
}

std::vector<Entry> ReadHall(quiv::Door& door) {
  quiv::SharedFile f = door.OpenShared(HallPath(door), quiv::ShareMode::Read);
  const std::optional<std::string> text = f.IsOpen() ? f.ReadAll() : std::nullopt;
  return text ? ParseHall(*text) : std::vector<Entry>{};
}

// Enters a score; its place in the hall (1-based), or 0 when it is not among the best. The
// file is read, changed and replaced under one lock, so two nodes that score at once both
// find their entry in it, and a crash leaves the old hall or the new one, never a mix.
int EnterScore(quiv::Door& door, int points, const std::string& name) {
  quiv::SharedFile f = door.OpenShared(HallPath(door), quiv::ShareMode::Write);
  const std::optional<std::string> text = f.IsOpen() ? f.ReadAll() : std::nullopt;
  if (!text) {
    door.WriteCodesLine("`F12:The hall of fame cannot be read just now.`F7:");  // the sysop hears why
    return 0;
  }
  std::vector<Entry> hall = ParseHall(*text);
  const auto at = std::find_if(hall.begin(), hall.end(), [&](const Entry& e) { return e.Points < points; });
  const int place = static_cast<int>(at - hall.begin()) + 1;
  if (place > static_cast<int>(kHallSize)) return 0;
  hall.insert(at, {points, name});
  if (hall.size() > kHallSize) hall.resize(kHallSize);
  std::string out;
  for (const Entry& e : hall) out += std::to_string(e.Points) + '\t' + e.Name + '\n';
  if (!f.ReplaceAll(out)) door.WriteCodesLine("`F12:The hall of fame could not be saved.`F7:");
  return place;
}

void ShowHall(quiv::Door& door) {
  const std::vector<Entry> hall = ReadHall(door);
  const int height = static_cast<int>(std::max<std::size_t>(hall.size(), 1)) + 4;
  const quiv::BoxStyle look{quiv::Lines::Double, {quiv::Colour::White, quiv::Colour::Blue},
                            {quiv::Colour::Yellow, quiv::Colour::Blue}, {quiv::Colour::LightGrey, quiv::Colour::Blue}};
  quiv::Window window = door.OpenWindow(20, 4, 40, height, look, "Hall of fame");
  door.SetAttr({quiv::Colour::White, quiv::Colour::Blue});
  int row = window.InsideTop() + 1;
  if (hall.empty()) {
    door.MoveCursor(window.InsideLeft() + 2, row);
    door.Write("Nobody yet: be the first!");
  }
  for (std::size_t i = 0; i < hall.size(); ++i, ++row) {
    door.MoveCursor(window.InsideLeft() + 2, row);
    // The name another node saved is data: written as it is, 24 characters wide.
    door.WriteF("{:>2}. {:<24.24} {}", i + 1, hall[i].Name, hall[i].Points);
  }
  door.MoveCursor(window.InsideLeft() + 2, window.InsideTop() + height - 3);
  door.Write("Press any key");
  door.GetKey();
}  // the window closes: the menu under it is back

// One round; false when the caller left the pop-up menu with Esc (nothing was played).
bool Play(quiv::Door& door, const std::string& name, std::mt19937& random) {
  std::vector<quiv::MenuEntry> items;
  for (const Level& l : kLevels) items.push_back({std::string(l.Name) + "  1 to " + std::to_string(l.Highest)});
  quiv::MenuOptions options;
  options.Selected = 1;  // Normal lit first
  const int choice = door.PopupMenu(items, "How hard?", options);
  if (choice < 0) return false;
  const Level& level = kLevels[choice];
  const int secret = std::uniform_int_distribution<int>(1, level.Highest)(random);
  door.ClearScreen();
  door.WriteLineF("`F14:{}`F7: - I am thinking of a number from 1 to {}. You have {} tries.", level.Name,
                  level.Highest, level.Tries);
  for (int tries = 1; tries <= level.Tries; ++tries) {
    door.WriteF("`F11:Guess {}: ", tries);
    quiv::FieldOptions field;
    field.MaxLength = std::to_string(level.Highest).size();
    field.Allowed = quiv::FieldOptions::Digits;
    const std::optional<std::string> typed = door.EditField(field);
    door.WriteLine();
    if (!typed) {  // Esc
      door.WriteLineF("`F12:Given up. `F7:The number was {}.", secret);
      return true;
    }
    const std::optional<int> guess = ParseNumber(*typed);
    if (!guess || *guess < 1 || *guess > level.Highest) {
      door.WriteLineF("`F12:A number from 1 to {}, please.", level.Highest);
      --tries;
      continue;
    }
    if (*guess != secret) {
      door.WriteCodesLine(*guess < secret ? "`F10:Too low." : "`F10:Too high.");
      continue;
    }
    const int points = (level.Tries - tries + 1) * level.Points;
    door.WriteLineF("`F14:Right! `F7:{} {}, {} points.", tries, tries == 1 ? "try" : "tries", points);
    if (const int place = EnterScore(door, points, name); place > 0)
      door.WriteLineF("`F13:You are number {} in the hall of fame!", place);
    return true;
  }
  door.WriteLineF("`F12:Out of tries. `F7:The number was {}.", secret);
  return true;
}

// The main menu, GUESS.ANS or GUESS.ASC beside the program: a key is taken while it is
// still being drawn. Without the file the menu is one line.
char MainMenu(quiv::Door& door) {
  door.ClearScreen();
  const char key = door.HotKeyMenu("GUESS", "PHQ");
  if (key != 0) return key;
  door.WriteCodes("`F14:[P]`F7:lay  `F14:[H]`F7:all of fame  `F14:[Q]`F7:uit? ");
  return door.GetAnswer("PHQ");
}

void Game(quiv::Door& door) {
  door.Open();
  const std::string name = door.Caller().Name();
  std::mt19937 random{std::random_device{}()};
  for (char key = MainMenu(door); key != 'Q';) {
    if (key == 'H') {
      ShowHall(door);  // a window over the menu, which is back when it closes
      key = door.GetAnswer("PHQ");
      continue;
    }
    if (!Play(door, name, random)) {  // Esc in the pop-up menu: the menu under it is back
      key = door.GetAnswer("PHQ");
      continue;
    }
    door.SetColour(quiv::Colour::LightGrey);
    key = door.AskYesNo("Another round") ? 'P' : MainMenu(door);
  }
  door.ClearScreen();
  door.WriteLineF("`F7:Thanks for playing, {}.", name);
}

}  // namespace

int main(int argc, char** argv) { return quiv::Door::Run(argc, argv, Game); }
