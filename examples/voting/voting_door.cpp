// A voting booth on the QUIV kit: the questions every node shares, one vote at a time under
// the file's lock so that no vote is lost when callers on several nodes vote at once, the
// results as coloured bars in a box, a new question through a 60-character field, and a page
// for the sysop. The caller's name and time left head every screen.
//
// The questions are VOTING.DAT in the door's data directory (QUIV_DATA, else beside the
// program), or the file $VOTING names: fixed 105-byte records (Question below).
#include <quiv/quiv.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

// One question as it is on disk; the counts are 32-bit, lowest byte first.
struct Question {
  quiv::PString<60> Text;    // bytes 0-60
  quiv::PString<35> Author;  // bytes 61-96
  quiv::DWord Yes;           // bytes 97-100
  quiv::DWord No;            // bytes 101-104
};
static_assert(sizeof(Question) == 105);

constexpr int kShown = 4;      // questions in the results box
constexpr int kBarWidth = 50;  // the longest bar

std::string BoothPath(const quiv::Door& door) {
  const char* named = std::getenv("VOTING");
  return named && *named ? named : door.DataDir() + "VOTING.DAT";
}

std::vector<Question> ReadQuestions(quiv::Door& door, const std::string& path) {
  quiv::SharedFile file = door.OpenShared(path, quiv::ShareMode::Read);
  if (file.Missing()) return {};
  if (!file.IsOpen()) {  // why is the sysop's to hear (OpenShared tells it), not the caller's
    door.WriteCodesLine("`F12:The questions cannot be read just now.`F7:");
    return {};
  }
  return quiv::RecordFile<Question>(file).ReadAll();
}

// The head of every screen: who is voting and for how long still.
void Head(quiv::Door& door) {
  door.ClearScreen();
  door.WriteLineF("`F14:{}`F7:, {} minutes left", door.Caller().Name(), door.Caller().MinutesLeft());
  door.WriteCodesLine("`F11:The Voting Booth`F7:");
  door.WriteLine();
}

// Picks a question from a pop-up menu; nullopt for Esc or none there.
std::optional<int> PickQuestion(quiv::Door& door, const std::vector<Question>& questions, std::string_view title) {
  if (questions.empty()) {
    door.WriteCodesLine("`F8:No questions yet: add the first!`F7:");
    door.WaitForEnter();
    return std::nullopt;
  }
  std::vector<quiv::MenuEntry> entries;
  for (std::size_t i = 0; i < questions.size(); ++i)  // numbered: a question's text is no key
    entries.push_back({questions[i].Text.Get(), static_cast<char>(i < 9 ? '1' + i : 0)});
  const int choice = door.PopupMenu(entries, title);
  if (choice < 0) return std::nullopt;
  return choice;
}

void Vote(quiv::Door& door, const std::string& path) {
  const std::optional<int> picked = PickQuestion(door, ReadQuestions(door, path), "Vote on");
  if (!picked) return;
  door.Write("Your vote, Y)es or N)o: ");
  const char answer = door.GetAnswer("YN");
  door.WriteLine(std::string(1, answer));
  // Read, counted and written back under one lock: a vote from another node at the same
  // moment waits for this one and counts on top of it.
  quiv::SharedFile file = door.OpenShared(path, quiv::ShareMode::Write);
  quiv::RecordFile<Question> questions(file);
  std::optional<Question> q = file.IsOpen() ? questions.Read(*picked) : std::nullopt;
  if (q) {
    quiv::DWord& count = answer == 'Y' ? q->Yes : q->No;
    count.Set(count.Get() + 1);
  }
  const bool counted = q && questions.Update(*picked, *q);
  const std::string error = file.Error();
  file.Close();  // the lock goes before the caller is waited for
  if (counted) {
    door.WriteCodesLine("`F10:Your vote is counted.`F7:");
    door.Log("voted " + std::string(1, answer) + " on question " + std::to_string(*picked + 1));
  } else {
    door.WriteCodesLine(error.empty() ? "`F12:Your vote could not be counted: no such question.`F7:"
                                      : "`F12:Your vote could not be counted.`F7:");
  }
  door.WaitForEnter();
}

// One bar: the count in colour, scaled to the larger count.
void Bar(quiv::Door& door, int column, int row, quiv::Colour colour, std::string_view label, unsigned votes,
         unsigned most) {
  door.MoveCursor(column, row);
  door.SetAttr({quiv::Colour::LightGrey, quiv::Colour::Blue});
  door.Write(label);
  door.SetColour(colour);
  const int width = most == 0 ? 0 : static_cast<int>(votes * kBarWidth / most);
  door.Repeat('\xDB', width);
  door.SetColour(quiv::Colour::White);
  door.WriteF(" {}", votes);
}

void Results(quiv::Door& door, const std::string& path) {
  std::vector<Question> questions = ReadQuestions(door, path);
  if (questions.size() > kShown) questions.erase(questions.begin(), questions.end() - kShown);
  const int height = std::max<int>(static_cast<int>(questions.size()) * 4, 1) + 2;
  const quiv::BoxStyle look{quiv::Lines::Double, {quiv::Colour::White, quiv::Colour::Blue},
                            {quiv::Colour::Yellow, quiv::Colour::Blue}, {quiv::Colour::LightGrey, quiv::Colour::Blue}};
  door.DrawBox(2, 4, 76, height, look, "Results");
  int row = 5;
  if (questions.empty()) {
    door.MoveCursor(4, row);
    door.Write("No questions yet.");
  }
  for (const Question& q : questions) {
    const unsigned yes = q.Yes.Get(), no = q.No.Get();
    door.MoveCursor(4, row);
    door.SetAttr({quiv::Colour::White, quiv::Colour::Blue});
    // A caller's question and name are data: written as they are.
    door.WriteF("{}", q.Text.Get());
    door.MoveCursor(6, row + 1);
    door.SetColour(quiv::Colour::LightCyan);
    door.WriteF("asked by {}", q.Author.Get());
    Bar(door, 6, row + 2, quiv::Colour::LightGreen, "Yes ", yes, std::max(yes, no));
    Bar(door, 6, row + 3, quiv::Colour::LightRed, "No  ", no, std::max(yes, no));
    row += 4;
  }
  door.SetAttr({});
  door.MoveCursor(1, 4 + height);
  door.WaitForEnter();
}

void AddQuestion(quiv::Door& door, const std::string& path) {
  door.Write("Your question: ");
  quiv::FieldOptions field;
  field.MaxLength = 60;
  const std::optional<std::string> text = door.EditField(field);
  door.WriteLine();
  if (!text || text->find_first_not_of(' ') == std::string::npos) return;
  Question q{};
  q.Text.Set(*text);
  q.Author.Set(door.Caller().Name());
  quiv::SharedFile file = door.OpenShared(path, quiv::ShareMode::Write);
  const bool added = file.IsOpen() && quiv::RecordFile<Question>(file).Append(q) >= 0;
  file.Close();
  if (!added) {
    door.WriteCodesLine("`F12:The question could not be saved.`F7:");
    door.WaitForEnter();
  }
}

void Booth(quiv::Door& door) {
  door.Open();
  const std::string path = BoothPath(door);
  for (;;) {
    Head(door);
    door.WriteCodes("`F15:V`F7:ote, `F15:R`F7:esults, `F15:A`F7:dd a question, `F15:P`F7:age the sysop, `F15:Q`F7:uit: ");
    const char key = door.GetAnswer("VRAPQ");
    door.WriteLine(std::string(1, key));
    switch (key) {
      case 'V':
        Vote(door, path);
        break;
      case 'R':
        Results(door, path);
        break;
      case 'A':
        AddQuestion(door, path);
        break;
      case 'P':
        door.PageSysop();
        break;
      default:
        door.WriteLineF("Thanks for voting, {}.", door.Caller().Name());
        return;
    }
  }
}

}  // namespace

int main(int argc, char** argv) { return quiv::Door::Run(argc, argv, Booth); }
