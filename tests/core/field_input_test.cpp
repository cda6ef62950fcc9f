#include "kit/ui/field_input.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kit/term/door_output.h"
#include "platform/console.h"
#include "core/caller_link.h"
#include "term/term_test_util.h"

namespace quiv {
namespace {

using namespace std::string_literals;

// A remote call whose bytes to the caller are kept; the caller's keys are queued in
// RemoteKeys, the sysop's in LocalKeys (the key stream takes those first).
class FieldInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s.Edges.Console = console_.get();
    SetWord(s.Records.ExitInfo.Bytes, exitinfo::TimeLimit, 1000);
    s.Watch.ClockFrozen = true;
    testing::ConnectCaller(s, sent);
    s.Edges.CurrentAttr = 0x07;
    s.Edges.Screen.TextAttr = 0x07;
  }
  void Terminal(bool ansi, bool avatar) {
    s.Mode.Terminal.Ansi = ansi;
    s.Mode.Terminal.Avatar = avatar;
  }
  std::string Line(int row) const { return testing::TrimmedRow(s.Edges.Screen, row); }

  std::unique_ptr<platform::Console> console_ = platform::Console::Headless();
  DoorState s;
  std::string sent;
};

// What the caller receives for one masked field edited with both backspaces, per terminal
// kind: the field in its colours, only changed cells written again, the cursor moved by the
// fewest bytes (short steps by backspaces or by writing the cells again, longer ones by the
// shortest cursor code; a plain caller's always by the first two), and the colour put back.
TEST_F(FieldInputTest, MaskedFieldBytesPerTerminal) {
  struct Row {
    const char* Name;
    bool Ansi, Avatar;
    std::string Want;
  };
  const Row rows[] = {
      {"ansi", true, false,
       "\x1b[1;44m__-__-__\x1b[H"  // the field drawn, the cursor back to its start
       "12-3"                         // the dash written on the way: shorter than a move
       "\b_\b"                        // 08h takes the 3: backspaces are shorter than \x1b[1D
       "\b\b_\b"                      // 7Fh takes the 2
       "2-4"
       "\x1b[0m"},                    // the colour back
      {"avatar", false, true,
       "\x16\x01\x1f__-__-__\x16\x08\x01\x01"
       "12-3"
       "\b_\b"
       "\b\b_\b"
       "2-4"
       "\x16\x01\x07"},
      {"plain", false, false,
       "__-__-__\b\b\b\b\b\b\b\b"
       "12-3"
       "\b_\b"
       "\b\b_\b"
       "2-4"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    sent.clear();
    Terminal(r.Ansi, r.Avatar);
    s.Edges.Screen.GotoXY(1, 1);
    s.Edges.Screen.ClrScr();
    s.Keys.RemoteKeys = "123\b\x7f" "24\r";
    FieldSpec f;
    f.Mask = kDateMask;
    f.Fill = '_';
    const std::optional<std::string> text = EditField(s.OwnKeys, s.Term, s.Channels, f);
    EXPECT_EQ(text, "12-4");
    EXPECT_EQ(sent, r.Want);
    EXPECT_EQ(Line(1), "12-4_-__");
    EXPECT_EQ(s.Edges.Screen.WhereX(), 5);
    EXPECT_EQ(s.Edges.CurrentAttr, 0x07);
  }
}

// The sysop's keyboard edits the same field: its Del takes the character under the cursor,
// the caller's Del (sent as 7Fh or ESC [3~, both the Backspace a terminal sends) the one left.
TEST_F(FieldInputTest, SysopDelAndCallerDel) {
  Terminal(true, false);
  s.Edges.Screen.GotoXY(1, 1);
  FieldSpec f;
  f.MaxLength = 10;
  s.Keys.LocalKeys = "abcd\0G\0S\r"s;  // Home, Del
  EXPECT_EQ(EditField(s.OwnKeys, s.Term, s.Channels, f), "bcd");
  s.Edges.Screen.GotoXY(1, 2);
  s.Keys.LocalKeys.clear();
  s.Keys.RemoteKeys = "abcd\0G\0S\r"s;  // the caller's Del after Home takes nothing
  EXPECT_EQ(EditField(s.OwnKeys, s.Term, s.Channels, f), "abcd");
}

TEST_F(FieldInputTest, EscCancelsAndShowsTheDefaultAgain) {
  Terminal(true, false);
  s.Edges.Screen.GotoXY(1, 1);
  FieldSpec f;
  f.MaxLength = 8;
  f.Default = "Nemo";
  s.Keys.RemoteKeys = "\b\bxyz\x1b";
  EXPECT_EQ(EditField(s.OwnKeys, s.Term, s.Channels, f), std::nullopt);
  EXPECT_EQ(Line(1), "Nemo");
}

TEST_F(FieldInputTest, TheFieldsCellsAreNeverCodes) {
  Terminal(true, false);
  s.Edges.Screen.GotoXY(1, 1);
  FieldSpec f;
  f.MaxLength = 12;
  f.Default = "`C:`F12:\x06T";  // not centred, no colour; ^F is no character a field takes
  s.Keys.RemoteKeys = "\r";
  EXPECT_EQ(EditField(s.OwnKeys, s.Term, s.Channels, f), "`C:`F12:T");
  EXPECT_EQ(Line(1), "`C:`F12:T");
  EXPECT_EQ(s.Edges.Screen.AttrAt(1, 1), 0x1F);
}

TEST_F(FieldInputTest, FieldThatDoesNotFitStartsOnTheNextLine) {
  Terminal(true, false);
  s.Edges.Screen.GotoXY(70, 3);
  FieldSpec f;
  f.MaxLength = 20;
  s.Keys.RemoteKeys = "hi\r";
  EXPECT_EQ(EditField(s.OwnKeys, s.Term, s.Channels, f), "hi");
  EXPECT_EQ(Line(4), "hi");
  EXPECT_EQ(s.Edges.Screen.WhereX(), 3);
  EXPECT_EQ(s.Edges.Screen.WhereY(), 4);
}

TEST_F(FieldInputTest, GetAnswerTakesOneKeyOfTheSet) {
  struct Row {
    const char* Name;
    std::string Keys;      // typed
    const char* Set;
    char OnEnter;
    char Want;
    std::string Left;      // keys still waiting afterwards
  };
  const Row rows[] = {
      {"lower_case_matches", "q", "YNQ", 0, 'Q', ""},
      {"spelled_as_the_set", "N", "ynq", 0, 'n', ""},
      {"others_are_ignored", "xz7\0Hyr"s, "YNQ", 0, 'Y', "r"},
      {"enter_gives_the_default", "\r", "YN", 'N', 'N', ""},
      {"enter_without_default_ignored", "\rn", "YN", 0, 'N', ""},
      {"digits", "a3", "123", 0, '3', ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    s.Keys.RemoteKeys = r.Keys;
    EXPECT_EQ(GetAnswer(s.OwnKeys, r.Set, r.OnEnter), r.Want);
    EXPECT_EQ(s.Keys.RemoteKeys, r.Left);
  }
}

TEST_F(FieldInputTest, AskYesNoWritesTheQuestionAndTheAnswer) {
  struct Row {
    const char* Name;
    std::string Keys;
    bool YesOnEnter;
    bool Want;
    const char* Shown;
  };
  const Row rows[] = {
      {"enter_yes", "\r", true, true, "Again (Y/n)? Yes"},
      {"enter_no", "\r", false, false, "Again (y/N)? No"},
      {"typed_n", "xn", true, false, "Again (Y/n)? No"},
      {"typed_y", "Y", false, true, "Again (y/N)? Yes"},
  };
  Terminal(false, false);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    s.Edges.Screen.ClrScr();
    sent.clear();
    s.Keys.RemoteKeys = r.Keys;
    EXPECT_EQ(AskYesNo(s.OwnKeys, s.Channels, s.Language, "Again", r.YesOnEnter), r.Want);
    EXPECT_EQ(sent, std::string(r.Shown) + "\r\n");
    EXPECT_EQ(Line(1), r.Shown);
  }
}

}  // namespace
}  // namespace quiv
