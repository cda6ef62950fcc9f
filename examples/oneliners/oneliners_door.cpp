// A one-liners wall on the QUIV kit: every node shows the last 15 lines of one shared record
// file and a caller may add a line of their own through an edit field, or look up the
// lines of one day through a date field. Every key is read through the kit, so the sysop's
// keyboard works at each prompt as the caller's does.
//
// The wall is ONELINER.DAT in the door's data directory, which every node shares (QUIV_DATA,
// else beside the program), or the file $ONELINERS names (a DOS path, as the BBS's own).
// The file and its records are wall_file.h.
#include <quiv/quiv.h>

#include <climits>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "wall_file.h"

namespace {

constexpr std::size_t kShown = 15;

std::string WallPath(const quiv::Door& door) {
  const char* named = std::getenv("ONELINERS");
  return named && *named ? named : door.DataDir() + "ONELINER.DAT";
}

std::string Today(const quiv::Door& door) {
  const quiv::LocalTime now = door.Now();
  return quiv::Format("{:02}-{:02}-{:02}", now.Month, now.Day, now.Year % 100);
}

// The lines, each under its author and date; what the callers wrote and are named is shown
// as written, so a backtick in it is a backtick and not a colour or a cleared screen on
// every node: the codes are the format's, the arguments are data.
void ShowLines(quiv::Door& door, const std::vector<wall::Line>& lines) {
  for (const wall::Line& l : lines) door.WriteLineF("`F11:{:<15.15} `F8:{} `F7:{}", l.Author, l.Date, l.Text);
}

void ShowWall(quiv::Door& door, const std::string& path) {
  door.ClearScreen();
  door.WriteCodesLine("`C:`F14:The One-Liners Wall`F7:");
  door.WriteLine();
  const wall::ReadResult r = wall::ReadLast(door, path, kShown);
  // What went wrong is the sysop's to mend and is told to the sysop (OpenShared); the
  // caller is told only that it did.
  if (!r.Error.empty()) door.WriteCodesLine("`F12:The wall cannot be read just now.`F7:");
  else if (r.Lines.empty()) door.WriteCodesLine("`F8:Nobody has written here yet.`F7:");
  ShowLines(door, r.Lines);
  door.WriteLine();
}

void AddLine(quiv::Door& door, const std::string& path) {
  door.Write("Your line: ");
  quiv::FieldOptions f;
  f.MaxLength = 68;  // the field fits the row beside its prompt
  const std::optional<std::string> text = door.EditField(f);
  door.WriteLine();
  if (!text || text->find_first_not_of(' ') == std::string::npos) return;
  const std::string error = wall::Append(door, path, {*text, door.Caller().Name(), Today(door)});
  if (!error.empty()) {
    door.WriteCodesLine("`F12:Your line could not be saved.`F7:");
    door.WaitForEnter("Press Enter ");
  }
}

void LinesOfADay(quiv::Door& door, const std::string& path) {
  door.Write("Lines of the day (MM-DD-YY): ");
  quiv::FieldOptions f;
  f.Mask = quiv::FieldOptions::DateMask;
  f.Fill = '_';
  f.MustFill = true;
  f.Default = Today(door);
  const std::optional<std::string> day = door.EditField(f);
  door.WriteLine();
  if (!day) return;
  const wall::ReadResult r = wall::ReadLast(door, path, LLONG_MAX);
  std::vector<wall::Line> of;
  for (const wall::Line& l : r.Lines)
    if (l.Date == *day) of.push_back(l);
  if (of.size() > kShown) of.erase(of.begin(), of.end() - kShown);
  door.ClearScreen();
  door.WriteLineF("`C:`F14:The wall on {}`F7:", *day);
  door.WriteLine();
  if (of.empty()) door.WriteCodesLine("`F8:No lines of that day.`F7:");
  ShowLines(door, of);
  door.WriteLine();
  door.WaitForEnter("Press Enter ");
}

void Wall(quiv::Door& door) {
  door.Open();
  const std::string path = WallPath(door);
  for (;;) {
    ShowWall(door, path);
    door.WriteCodes("`F15:A`F7:dd a line, `F15:D`F7:ay, `F15:Q`F7:uit: ");
    const char choice = door.GetAnswer("ADQ", 'Q');
    door.WriteLine(std::string(1, choice));
    if (choice == 'A') AddLine(door, path);
    else if (choice == 'D') LinesOfADay(door, path);
    else return;
  }
}

}  // namespace

int main(int argc, char** argv) { return quiv::Door::Run(argc, argv, Wall); }
