// A one-liners wall on the QUIV kit: every node shows the last 15 lines of one shared record
// file and a caller may add a line of their own through an edit field, or look up the
// lines of one day through a date field. Every key is read through the kit, so the sysop's
// keyboard works at each prompt as the caller's does.
//
// The wall is ONELINER.DAT in the directory the door runs in, or the file $ONELINERS names
// (a DOS path, as the BBS's own: nodes that name one file share one wall). The file and its
// locks are wall_file.h.
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "kit/bbsfiles/exit_info_layout.h"
#include "kit/core/door_main.h"
#include "kit/core/open_door.h"
#include "kit/term/door_output.h"
#include "kit/term/formatted_output.h"
#include "kit/term/remote_encoder.h"
#include "kit/ui/field_input.h"
#include "wall_file.h"

namespace {

constexpr std::size_t kShown = 15;

std::string WallPath() {
  const char* named = std::getenv("ONELINERS");
  return named && *named ? named : "ONELINER.DAT";
}

std::string Today(quiv::DoorState& s) {
  const quiv::platform::DateTime now = s.Clock->Now();
  return quiv::Format("{:02}-{:02}-{:02}", now.Month, now.Day, now.Year % 100);
}

// The lines, each under its author and date; what the callers wrote is shown as written,
// so a backtick in it is a backtick and not a colour or a cleared screen on every node.
void ShowLines(quiv::DoorState& s, const std::vector<wall::Line>& lines) {
  for (const wall::Line& l : lines) {
    quiv::WriteF(s, "`F11:{:<15.15} `F8:{} `F7:", l.Author, l.Date);
    quiv::WriteLiteral(s, l.Text);
    quiv::WriteLn(s);
  }
}

void ShowWall(quiv::DoorState& s, const std::string& path) {
  quiv::ClearScreen(s);
  quiv::WriteLn(s, "`C:`F14:The One-Liners Wall`F7:");
  quiv::WriteLn(s);
  const wall::ReadResult r = wall::ReadLast(s, path, kShown);
  if (!r.Error.empty()) quiv::WriteLnF(s, "`F12:The wall cannot be read: {}`F7:", r.Error);
  else if (r.Lines.empty()) quiv::WriteLn(s, "`F8:Nobody has written here yet.`F7:");
  ShowLines(s, r.Lines);
  quiv::WriteLn(s);
}

void AddLine(quiv::DoorState& s, const std::string& path) {
  quiv::Write(s, "Your line: ");
  quiv::FieldSpec f;
  f.MaxLength = 68;  // the field fits the row beside its prompt
  const std::optional<std::string> text = quiv::EditField(s, f);
  quiv::WriteLn(s);
  if (!text || text->find_first_not_of(' ') == std::string::npos) return;
  const std::string author = quiv::GetPString(s.ExitInfo.Bytes, quiv::exitinfo::UserName);
  const std::string error = wall::Append(s, path, {*text, author, Today(s)});
  if (!error.empty()) {
    quiv::WriteLnF(s, "`F12:Your line could not be added: {}`F7:", error);
    quiv::Write(s, "Press Enter ");
    quiv::GetAnswer(s, "\r");
  }
}

void LinesOfADay(quiv::DoorState& s, const std::string& path) {
  quiv::Write(s, "Lines of the day (MM-DD-YY): ");
  quiv::FieldSpec f;
  f.Mask = quiv::kDateMask;
  f.Fill = '_';
  f.MustFill = true;
  f.Default = Today(s);
  const std::optional<std::string> day = quiv::EditField(s, f);
  quiv::WriteLn(s);
  if (!day) return;
  const wall::ReadResult r = wall::ReadLast(s, path, SIZE_MAX);
  std::vector<wall::Line> of;
  for (const wall::Line& l : r.Lines)
    if (l.Date == *day) of.push_back(l);
  if (of.size() > kShown) of.erase(of.begin(), of.end() - kShown);
  quiv::ClearScreen(s);
  quiv::WriteLnF(s, "`C:`F14:The wall on {}`F7:", *day);
  quiv::WriteLn(s);
  if (of.empty()) quiv::WriteLn(s, "`F8:No lines of that day.`F7:");
  ShowLines(s, of);
  quiv::WriteLn(s);
  quiv::Write(s, "Press Enter ");
  quiv::GetAnswer(s, "\r");
}

void Door(quiv::DoorState& s) {
  quiv::OpenDoor(s);
  const std::string path = WallPath();
  for (;;) {
    ShowWall(s, path);
    quiv::Write(s, "`F15:A`F7:dd a line, `F15:D`F7:ay, `F15:Q`F7:uit: ");
    const char choice = quiv::GetAnswer(s, "ADQ", 'Q');
    quiv::WriteLn(s, choice);
    if (choice == 'A') AddLine(s, path);
    else if (choice == 'D') LinesOfADay(s, path);
    else return;
  }
}

}  // namespace

int main(int argc, char** argv) { return quiv::DoorMain(Door, argc, argv); }
