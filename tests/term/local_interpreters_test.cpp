// The two interpreters as the kit calls them, on the output channel and the screen's own road
// over a recording port: what the caller gets and what the local screen shows for AVATAR codes in the door's
// own output.
#include "kit/term/local_interpreters.h"

#include <gtest/gtest.h>

#include "kit/term/door_output.h"
#include "term_parts.h"

namespace quiv {
namespace {

// Runs AVATAR and ANSI codes through the door's output and straight into the local ANSI
// interpreter, then compares the bytes sent and the cells drawn. Tests built on Call use Write on
// an open call whose bytes land in sent; the others feed AnsiLocalChar and AnsiLocalText on parts
// with no caller. Local text may be held back, so the ANSI interpreter's flags are read only after
// a Sync.
struct Call {
  testing::TermParts s;
  std::string sent;
  Call() {
    s.CallerOnCom1(sent);
    s.mode.Terminal.Ansi = true;
    SetStatusPage(s.records, 10);
  }
};

TEST(LocalInterpreters, AvatarCodesInOutputReachBothSides) {
  struct Row {
    const char* Name;
    std::string In;
    std::string WantSent;
    std::string WantRow1;  // first 8 characters
    std::uint8_t WantAttr;
  };
  // Some literals are cut after a hex escape because an escape takes in every hex digit that
  // follows it: uncut, 9F and A would be one number. In the pattern row 2 is the pattern's length
  // and 3 the count, so ab goes out three times.
  const Row rows[] = {
      {"colour code", std::string("\x16\x01\x9F" "A", 4), std::string("\x16\x01\x9F" "A", 4),
       "A       ", 0x1F},
      {"clear screen goes cyan first", "x\x0C" "y", std::string("x\x16\x01\x03\x0C" "y", 6),
       "y       ", 0x03},
      {"repeat", "\x19-\x05", "\x19-\x05", "-----   ", 0x07},
      {"pattern repeat is sent as its text", "\x16\x19\x02" "ab\x03", "ababab", "ababab  ", 0x07},
      {"unknown command is text", "\x16\x0F" "z", "\x16\x0F" "z", "\x16\x0F" "z     ", 0x07},
      {"ANSI passes the collector and is shown", "\x1B[1;31mR", "\x1B[1;31mR", "R       ", 0x0C},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    Call c;
    Write(c.s.out, row.In);
    EXPECT_EQ(c.sent, row.WantSent);
    EXPECT_EQ(c.s.edges.Screen.Row(1).substr(0, 8), row.WantRow1);
    // The colour row sends 0x9F but shows 0x1F: bit 7 does not reach the cell.
    EXPECT_EQ(c.s.edges.Screen.AttrAt(1, 1), row.WantAttr);
    EXPECT_TRUE(c.s.screen.Avatar.AvatarBuffer.empty());
  }
}

TEST(LocalInterpreters, CodeSplitAcrossWriteStatements) {
  Call c;
  Write(c.s.out, std::string_view("\x16\x08", 2));
  // The code is held until its row and column arrive, so the caller never gets half of it.
  EXPECT_EQ(c.sent, "");
  Write(c.s.out, std::string_view("\x03\x05", 2));
  EXPECT_EQ(c.sent, "\x16\x08\x03\x05");
  // The row comes first in the code: 3 is the row, 5 the column.
  EXPECT_EQ(c.s.edges.Screen.WhereX(), 5);
  EXPECT_EQ(c.s.edges.Screen.WhereY(), 3);
}

TEST(LocalInterpreters, AnsiLocalCharKeepsItsStateInTheScreenSlice) {
  testing::TermParts s;
  // The cut falls inside the column number: the 1 here and the 0 fed next must join to make 10.
  for (char ch : std::string("\x1B[5;1")) AnsiLocalChar(s.screen, s.edges, static_cast<std::uint8_t>(ch));
  s.edges.Screen.Sync();
  EXPECT_TRUE(s.screen.Ansi.AnsiEscActive);
  for (char ch : std::string("0H*")) AnsiLocalChar(s.screen, s.edges, static_cast<std::uint8_t>(ch));
  EXPECT_EQ(s.edges.Screen.CharAt(10, 5), '*');
  s.edges.Screen.Sync();
  EXPECT_FALSE(s.screen.Ansi.AnsiEscActive);
}

TEST(LocalInterpreters, AnsiLocalTextIsAnsiLocalCharForEachByte) {
  const std::string in = "ab\x1B[1;33;44mcd\x1B[3;70Hefghijklmnopq\r\n\x1B[256mX\x07\x08Y";
  testing::TermParts one, run;
  for (char ch : in) AnsiLocalChar(one.screen, one.edges, static_cast<std::uint8_t>(ch));
  // Nine bytes end just after "33;", so the second call must go on inside the colour sequence.
  AnsiLocalText(run.screen, run.edges, in.substr(0, 9));
  AnsiLocalText(run.screen, run.edges, in.substr(9));
  // Thirteen letters start at column 70 of row 3: eleven fill it to column 80 and the last two
  // wrap to row 4.
  for (int row = 1; row <= 4; ++row) EXPECT_EQ(run.edges.Screen.Row(row), one.edges.Screen.Row(row));
  EXPECT_EQ(run.edges.Screen.AttrAt(75, 3), one.edges.Screen.AttrAt(75, 3));
  EXPECT_EQ(run.edges.CurrentAttr, one.edges.CurrentAttr);
  EXPECT_EQ(run.screen.RemoteAttr, one.screen.RemoteAttr);
  EXPECT_EQ(run.edges.Screen.CursorX(), one.edges.Screen.CursorX());
  EXPECT_EQ(run.edges.Screen.CursorY(), one.edges.Screen.CursorY());
}

}  // namespace
}  // namespace quiv
