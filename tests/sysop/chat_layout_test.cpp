/*
 * Checks the two sysop chat layouts by carrying out the edits they return. SplitChat gives each
 * side its own half of the screen, and its edits are played on a small model terminal whose rows,
 * colours and cursor are then compared. LineChat mixes both sides in one stream, which is compared
 * as text. Keys go in one at a time, as word wrap and the change of sides depend on what was typed
 * before. Finished lines are collected apart from the edits, and Close hands over what is still
 * unfinished.
 */
#include "kit/sysop/chat_layout.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace quiv {
namespace {

constexpr std::uint8_t kCaller = 0x0A;
constexpr std::uint8_t kSysop = 0x0E;
constexpr std::uint8_t kDivider = 0x03;
const std::string kLine(1, '\xC4');

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// The edits carried out on an 80x23 text area, as a terminal would: the rows and the colour
// of each cell.
struct Area {
  // Cells start as blanks in attribute 07h, so a cell that no edit has touched can be told from
  // one written in a chat colour.
  std::vector<std::string> Text = std::vector<std::string>(23, std::string(80, ' '));
  std::vector<std::string> Attr = std::vector<std::string>(23, std::string(80, '\x07'));
  // Columns and rows count from 1, as they do in the edits; only Put and Row turn them into
  // indexes.
  int X = 1, Y = 1;
  std::uint8_t Colour = 0x07;

  // Position and colour carry over from one call to the next, so edits must be applied in the
  // order the chat returned them, with none left out.
  void Apply(const std::vector<ChatEdit>& edits) {
    for (const ChatEdit& e : edits) {
      switch (e.What) {
        case ChatEdit::Kind::ClearScreen:
          for (int r = 0; r < 23; ++r) Text[r].assign(80, ' '), Attr[r].assign(80, '\x07');
          X = Y = 1;
          break;
        case ChatEdit::Kind::MoveTo:
          X = e.Column;
          Y = e.Row;
          break;
        case ChatEdit::Kind::Colour:
          Colour = e.Attr;
          break;
        case ChatEdit::Kind::ClearEol:
          // Blanks the rest of the row in the current colour, column 80 included, and leaves the
          // cursor where it was.
          for (int c = X; c <= 80; ++c) Put(c, ' ');
          break;
        case ChatEdit::Kind::Text:
          for (char ch : e.Text) {
            // Backspace only moves the cursor, as on a terminal. A chat that wants the character
            // gone has to write a blank over it.
            if (ch == '\x08') {
              if (X > 1) --X;
            } else if (ch == '\r') {
              X = 1;
            } else if (ch == '\n') {
              ++Y;
            } else {
              // A failed check leaves Apply but not the test that called it, so the rest of that
              // batch of edits is dropped and the checks after it still run.
              ASSERT_LE(X, 79) << "column 80 is never written";
              Put(X++, ch);
            }
          }
          break;
      }
    }
  }
  void Put(int column, char ch) {
    Text[Y - 1][column - 1] = ch;
    Attr[Y - 1][column - 1] = static_cast<char>(Colour);
  }
  std::string Row(int row) const {
    std::string t = Text[row - 1];
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
  }
};

void Type(SplitChat& chat, Area& area, ChatSide side, const std::string& keys) {
  for (char k : keys) area.Apply(chat.Feed(side, static_cast<std::uint8_t>(k)));
}

TEST(ChatDivider, BothNamesInTheirColoursOnAFullWidthLine) {
  using C = DividerPart::Colour;
  // The widths are 4 + 10 + 56 + 5 + 4 = 79, so the divider also stays out of column 80.
  const std::vector<DividerPart> want{{C::Divider, Repeat(kLine, 3) + " "},
                                      {C::Caller, "John Smith"},
                                      {C::Divider, " " + Repeat(kLine, 54) + " "},
                                      {C::Sysop, "Sysop"},
                                      {C::Divider, " " + Repeat(kLine, 3)}};
  EXPECT_EQ(ChatDivider("John Smith", "Sysop"), want);
  // A name too long for its place is cut; control characters in a name are not shown.
  const auto parts = ChatDivider(std::string(40, 'N') + "\x1B[2J", "Sy\x07sop");
  EXPECT_EQ(parts[1].Text, std::string(30, 'N'));
  EXPECT_EQ(parts[3].Text, "Sysop");
  std::size_t width = 0;
  for (const DividerPart& p : parts) width += p.Text.size();
  // The caller's name grew from 10 to 30 characters, so the line between the names must shrink by
  // 20 to keep the total.
  EXPECT_EQ(width, 79u);
}

TEST(SplitChat, OpensWithTheDividerAndTheCursorInTheCallersHalf) {
  SplitChat chat("John Smith", "Sysop");
  Area area;
  // Text from before the chat, to show that Open clears the screen.
  area.Text[4] = "old screen";
  area.Apply(chat.Open());
  EXPECT_EQ(chat.DividerRow(), 12);
  for (int row = 1; row <= 23; ++row)
    if (row != 12) {
      EXPECT_EQ(area.Row(row), "") << row;
    }
  EXPECT_EQ(area.Row(12), Repeat(kLine, 3) + " John Smith " + Repeat(kLine, 54) + " Sysop " +
                              Repeat(kLine, 3));
  // Index 11 is row 12. Its first 4 cells are divider, the next 10 the caller's name, and the 15th
  // is divider again.
  EXPECT_EQ(area.Attr[11].substr(0, 15), std::string(4, kDivider) + std::string(10, kCaller) + "\x03");
  // The sysop's name starts after 4 + 10 + 56 = 70 cells.
  EXPECT_EQ(area.Attr[11].substr(70, 5), std::string(5, kSysop));
  EXPECT_EQ(std::make_pair(area.X, area.Y), std::make_pair(1, 1));
  EXPECT_EQ(area.Colour, kCaller);
}

TEST(SplitChat, EachSideWritesInItsOwnHalfAndColour) {
  SplitChat chat("John Smith", "Sysop");
  Area area;
  area.Apply(chat.Open());
  Type(chat, area, ChatSide::Caller, "Hi there\r");
  Type(chat, area, ChatSide::Sysop, "Hello John");
  Type(chat, area, ChatSide::Caller, "how ar");
  // The "!" goes on with "Hello John" although the caller typed in between. On the next line two
  // backspaces cut "what" to "wh", and "t?" makes it "wht?".
  Type(chat, area, ChatSide::Sysop, "!\rwhat\x08\x08t?");
  Type(chat, area, ChatSide::Caller, "e you\x1B\x7F");
  EXPECT_EQ(area.Row(1), "Hi there");
  EXPECT_EQ(area.Row(2), "how are you");
  EXPECT_EQ(area.Row(13), "Hello John!");
  EXPECT_EQ(area.Row(14), "wht?");
  EXPECT_EQ(area.Attr[1].substr(0, 11), std::string(11, kCaller));
  EXPECT_EQ(area.Attr[13].substr(0, 4), std::string(4, kSysop));
  // The caller's cursor is back where the caller's line goes on.
  EXPECT_EQ(std::make_pair(area.X, area.Y), std::make_pair(12, 2));

  // Lines come in the order they were finished. Taking them empties the list, so a second call
  // returns nothing.
  const std::vector<ChatLine> done{{ChatSide::Caller, "Hi there"}, {ChatSide::Sysop, "Hello John!"}};
  EXPECT_EQ(chat.TakeFinishedLines(), done);
  EXPECT_EQ(chat.TakeFinishedLines(), std::vector<ChatLine>{});
  const std::vector<ChatLine> rest{{ChatSide::Caller, "how are you"}, {ChatSide::Sysop, "wht?"}};
  EXPECT_EQ(chat.Close(), rest);
}

TEST(SplitChat, ASideKeepsTypingWithoutCursorCodesAndSwitchingMovesOnce) {
  SplitChat chat("A", "B");
  chat.Open();
  // Open leaves the cursor and colour with the caller, so the caller's first key needs no move and
  // no colour, just its text.
  EXPECT_TRUE(chat.Feed(ChatSide::Caller, 'x').size() == 1);
  const std::vector<ChatEdit> sw = chat.Feed(ChatSide::Sysop, 'y');
  // A change of sides costs a move, a colour and the text, in that order, so the letter lands in
  // the right place and colour.
  ASSERT_EQ(sw.size(), 3u);
  EXPECT_EQ(sw[0].What, ChatEdit::Kind::MoveTo);
  EXPECT_EQ(std::make_pair(sw[0].Column, sw[0].Row), std::make_pair(1, 13));
  EXPECT_EQ(sw[1].What, ChatEdit::Kind::Colour);
  EXPECT_EQ(sw[1].Attr, kSysop);
  EXPECT_EQ(sw[2].Text, "y");
  // Keys that write nothing cost nothing, not even a cursor move.
  for (std::uint8_t key : {0x00, 0x01, 0x1B, 0x7F, 0x09, 0x0A})
    EXPECT_TRUE(chat.Feed(ChatSide::Caller, key).empty()) << int(key);
}

struct WrapCase {
  const char* Name;
  std::string Typed;
  std::string Row1, Row2;
};

TEST(SplitChat, WordWrap) {
  // 15 * 5 + 4 = 79 characters, exactly a full line, so the next key decides how it breaks.
  const std::string words = Repeat("word ", 15) + "abcd";  // 79 characters, "abcd" last
  const std::string one(79, 'x');
  // In the backspace case the full line loses its "d", "Q" fills column 79 again and "R" no longer
  // fits, so the whole word "abcQR" moves down. Row drops trailing blanks, which is why the first
  // row is expected without the space after its last "word".
  const WrapCase cases[] = {
      {"the last word moves down whole", words + "ef", Repeat("word ", 14) + "word", "abcdef"},
      {"a space at the end of a full line ends it", words + " z", words, "z"},
      {"one word fills the line: a hard break", one + "yz", one, "yz"},
      {"a line ending in a space breaks before the next", Repeat("w", 78) + " a", Repeat("w", 78), "a"},
      {"backspace makes room again", words + "\x08" + "Q" + "R", Repeat("word ", 14) + "word", "abcQR"},
      {"backspace stops at the line's start", "ab\x08\x08\x08\x08" "c", "c", ""},
  };
  for (const WrapCase& c : cases) {
    SplitChat chat("A", "B");
    Area area;
    area.Apply(chat.Open());
    Type(chat, area, ChatSide::Sysop, c.Typed);
    EXPECT_EQ(area.Row(13), c.Row1) << c.Name;
    EXPECT_EQ(area.Row(14), c.Row2) << c.Name;
    // The sysop's half starts at row 13; a wrap there must not reach the caller's half.
    EXPECT_EQ(area.Row(1), "") << c.Name;
  }
}

TEST(SplitChat, AFullHalfStartsAgainFromItsTop) {
  SplitChat chat("A", "B");
  Area area;
  area.Apply(chat.Open());
  Type(chat, area, ChatSide::Sysop, "stays\r");
  // The caller's half has 11 rows above the divider, so the eleventh Return finds no row left and
  // the twelfth line starts at row 1. The old lines are cleared, while the divider and the sysop's
  // half stay.
  for (int i = 1; i <= 11; ++i) Type(chat, area, ChatSide::Caller, "line " + std::to_string(i) + "\r");
  Type(chat, area, ChatSide::Caller, "twelve");
  EXPECT_EQ(area.Row(1), "twelve");
  for (int row = 2; row <= 11; ++row) EXPECT_EQ(area.Row(row), "") << row;
  EXPECT_EQ(area.Row(12).substr(0, 3), Repeat(kLine, 3));
  EXPECT_EQ(area.Row(13), "stays");
}

TEST(SplitChat, AnotherHeightSplitsTheRowsItHas) {
  SplitChat chat("A", "B", 24);
  Area area;
  area.Apply(chat.Open());
  // With 24 rows the divider stays at 12, so the extra row falls to the sysop's half.
  EXPECT_EQ(chat.DividerRow(), 12);
  Type(chat, area, ChatSide::Sysop, "s");
  EXPECT_EQ(area.Row(13), "s");
}

// A line chat's edits as one stream, the colours written as <XX>.
std::string Stream(LineChat& chat, const std::vector<std::pair<ChatSide, std::string>>& typed) {
  std::string out;
  for (const auto& [side, keys] : typed) {
    for (char k : keys) {
      for (const ChatEdit& e : chat.Feed(side, static_cast<std::uint8_t>(k))) {
        if (e.What == ChatEdit::Kind::Colour) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "<%02X>", e.Attr);
          out += buf;
        } else {
          // The edits become one plain stream, in which a cursor move or a clear has no place.
          EXPECT_EQ(e.What, ChatEdit::Kind::Text) << "a line chat sends text and colours only";
          out += e.Text;
        }
      }
    }
  }
  return out;
}

TEST(LineChat, TheOtherSidesWordsStartOnALineOfTheirOwn) {
  LineChat chat;
  using S = ChatSide;
  // The caller's "Hi" is unfinished when the sysop starts, so a line end comes first and "Hi"
  // counts as a finished line. After "Yo" and Return no second one is needed. Backspace is sent as
  // back, blank, back, and the sysop's Escape writes nothing, not even a colour.
  EXPECT_EQ(Stream(chat, {{S::Caller, "Hi"}, {S::Sysop, "Yo\r"}, {S::Caller, "ok\x08K"}, {S::Caller, "\r"},
                          {S::Sysop, "\x1B"}, {S::Sysop, "bye"}}),
            "<0A>Hi\r\n<0E>Yo\r\n<0A>ok\x08 \x08K\r\n<0E>bye");
  const std::vector<ChatLine> done{{S::Caller, "Hi"}, {S::Sysop, "Yo"}, {S::Caller, "oK"}};
  EXPECT_EQ(chat.TakeFinishedLines(), done);
  EXPECT_EQ(chat.Close(), (std::vector<ChatLine>{{S::Sysop, "bye"}}));
}

TEST(LineChat, WordWrapBacksOverTheWordAndWritesItOnTheNextLine) {
  const std::string words = Repeat("word ", 15) + "abcd";
  const std::string one(79, 'x');
  struct Case {
    const char* Name;
    std::string Typed, Want;
  };
  // Here the word that moves down is wiped by hand: four backspaces step over "abcd" and four
  // blanks cover it. The line end follows at once, so the cursor need not go back again. A space
  // typed on a full line only ends it and is not sent.
  const Case cases[] = {
      {"the last word moves down", words + "e",
       "<0A>" + words + "\x08\x08\x08\x08    \r\nabcde"},
      {"one word fills the line", one + "y", "<0A>" + one + "\r\ny"},
      {"a space at the end ends the line", words + " z", "<0A>" + words + "\r\nz"},
  };
  for (const Case& c : cases) {
    LineChat chat;
    EXPECT_EQ(Stream(chat, {{ChatSide::Caller, c.Typed}}), c.Want) << c.Name;
  }
  LineChat chat;
  Stream(chat, {{ChatSide::Caller, words + "e"}});
  // The finished line holds neither the word that moved down nor the space before it.
  EXPECT_EQ(chat.TakeFinishedLines(), (std::vector<ChatLine>{{ChatSide::Caller, Repeat("word ", 14) + "word"}}));
}

}  // namespace
}  // namespace quiv
