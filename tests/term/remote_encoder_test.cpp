// The kit-facing encoders on the terminal's parts over a recording port: the bytes the caller gets,
// and what they do to the local screen, the attributes and insert mode. The choice of codes
// is tabled on the pure encoder (remote_codes_test.cpp).
#include "kit/term/remote_encoder.h"

#include <gtest/gtest.h>

#include "term_parts.h"
#include "term_test_util.h"

namespace quiv {
namespace {

// Checks colour, cursor, clear and repeat calls for three sorts of caller: one without codes, one
// with ANSI and one with AVATAR. A Call opens a recorded remote call for one Kind; each test then
// sets the starting colour, cursor or insert mode, makes the call and compares the bytes sent with
// the local screen. The local side changes even when nothing may be sent, while RemoteAttr follows
// only what the caller was really told. InsertMode starts at 1 in several tests because AVATAR
// codes end it and ANSI codes do not.
enum class Kind { Plain, Ansi, Avatar };

// An open call with at most one of the two code flags set; Plain leaves both off. Page 10 means no
// status bar, so all 25 rows can be used unless a test picks another page.
struct Call {
  testing::TermParts s;
  std::string sent;
  explicit Call(Kind kind, std::uint8_t page = 10) {
    s.CallerOnCom1(sent);
    s.mode.Terminal.Ansi = kind == Kind::Ansi;
    s.mode.Terminal.Avatar = kind == Kind::Avatar;
    SetStatusPage(s.records, page);
  }
};

TEST(RemoteEncoder, ColourSettersFollowTheCallerOnlyWhenOpenWithCodes) {
  struct Row {
    const char* Name;
    bool Open;
    Kind K;
    std::uint8_t WantRemote;
    std::string WantSent;
  };
  // ANSI has no single code here for dropping brightness, so low video resets and sets blink, red
  // and blue again, while high video only adds 1. AVATAR sends the colour without its blink bit
  // and then a separate blink code: 0x8C goes out as 0x0C followed by 16 02, five bytes for each
  // of the four setters.
  const Row rows[] = {
      {"before door open", false, Kind::Ansi, 0x07, ""},
      {"plain caller", true, Kind::Plain, 0x07, ""},
      {"ansi caller", true, Kind::Ansi, 0x9C, "\x1B[1;5;31m\x1B[44m\x1B[0;5;31;44m\x1B[1m"},
      {"avatar caller", true, Kind::Avatar, 0x9C,
       std::string("\x16\x01\x0C\x16\x02\x16\x01\x1C\x16\x02\x16\x01\x14\x16\x02\x16\x01\x1C\x16\x02", 20)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    Call c(row.K);
    // The constructor has already opened the door, so this must come after it.
    c.s.mode.DoorOpen = row.Open;
    SetTextColour(c.s.mode, c.s.link, c.s.screen, c.s.edges, 28);  // 16 and more: blink on, foreground 12
    EXPECT_EQ(c.s.edges.CurrentAttr, 0x8C);
    // Only the low three bits of the background count: 9 becomes 1, which turns 0x8C into 0x9C and
    // leaves blink alone.
    SetTextBackground(c.s.mode, c.s.link, c.s.screen, c.s.edges, 9);
    EXPECT_EQ(c.s.edges.CurrentAttr, 0x9C);
    // Low video clears bit 3 (0x9C to 0x94) and high video sets it again.
    SetLowVideo(c.s.mode, c.s.link, c.s.screen, c.s.edges);
    EXPECT_EQ(c.s.edges.CurrentAttr, 0x94);
    SetHighVideo(c.s.mode, c.s.link, c.s.screen, c.s.edges);
    EXPECT_EQ(c.s.edges.CurrentAttr, 0x9C);
    EXPECT_EQ(c.s.screen.RemoteAttr, row.WantRemote);
    EXPECT_EQ(c.sent, row.WantSent);
  }
}

TEST(RemoteEncoder, SendAttributeEndsAvatarInsertModeOnlyWhenSending) {
  Call c(Kind::Avatar);
  c.s.screen.InsertMode = 1;
  SendAttribute(c.s.mode, c.s.link, c.s.screen, c.s.edges);  // equal attributes: nothing at all
  EXPECT_EQ(c.s.screen.InsertMode, 1);
  EXPECT_EQ(c.sent, "");
  // 0x87 differs from the caller's 0x07 only in blink, so the blink code goes out alone, with no
  // colour code before it.
  c.s.edges.CurrentAttr = 0x87;
  SendAttribute(c.s.mode, c.s.link, c.s.screen, c.s.edges);
  EXPECT_EQ(c.s.screen.InsertMode, 0);
  EXPECT_EQ(c.s.screen.RemoteAttr, 0x87);
  EXPECT_EQ(c.sent, "\x16\x02");
}

TEST(RemoteEncoder, MoveCursor) {
  struct Row {
    const char* Name;
    Kind K;
    bool Open;
    std::uint8_t Page;
    int FromX, FromY, Column, Row;
    int WantX, WantY;
    std::string WantSent;
  };
  // Distances count from the start cell: row 5 to 23 is 18 down, column 3 to 80 is 77 right. The
  // AVATAR goto carries the row first, 0x14 for 20 and 0x28 for 40. A plain caller can only be
  // moved by text: two line breaks lead to column 1 of row 4 and five spaces to column 6. It
  // cannot go up, so from column 8 six backspaces reach column 2 and the row stays 3.
  const Row rows[] = {
      {"status bar shown keeps row 23", Kind::Ansi, true, 1, 10, 5, 10, 25, 10, 23, "\x1B[18B"},
      {"bar off allows row 25", Kind::Ansi, true, 10, 10, 5, 10, 25, 10, 25, "\x1B[20B"},
      {"column 200 is column 80", Kind::Ansi, true, 10, 3, 5, 200, 5, 80, 5, "\x1B[77C"},
      {"zero is taken as 1", Kind::Ansi, true, 10, 3, 3, 0, 0, 1, 1, "\x1B[H"},
      {"own place sends nothing", Kind::Avatar, true, 10, 5, 5, 5, 5, 5, 5, ""},
      {"avatar left", Kind::Avatar, true, 10, 5, 5, 4, 5, 4, 5, "\x16\x05"},
      {"avatar goto", Kind::Avatar, true, 10, 5, 5, 40, 20, 40, 20, "\x16\x08\x14\x28"},
      {"before door open: local only, no limits", Kind::Ansi, false, 1, 3, 3, 10, 25, 10, 25, ""},
      {"before door open: outside the window stays", Kind::Ansi, false, 1, 3, 3, 10, 26, 3, 3,
       ""},
      {"plain: line breaks, then spaces", Kind::Plain, true, 10, 3, 2, 6, 4, 6, 4,
       "\r\n\r\n     "},
      {"plain: above only corrects the column", Kind::Plain, true, 10, 8, 3, 2, 1, 2, 3,
       "\x08\x08\x08\x08\x08\x08"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    Call c(row.K, row.Page);
    c.s.mode.DoorOpen = row.Open;
    // Sets the starting place on the local screen alone; the moves sent are worked out from it.
    c.s.edges.Screen.GotoXY(row.FromX, row.FromY);
    c.s.screen.InsertMode = 1;
    MoveCursor(c.s.mode, c.s.records, c.s.link, c.s.screen, c.s.out, c.s.edges, static_cast<std::uint8_t>(row.Column),
               static_cast<std::uint8_t>(row.Row));
    EXPECT_EQ(c.s.edges.Screen.WhereX(), row.WantX);
    EXPECT_EQ(c.s.edges.Screen.WhereY(), row.WantY);
    EXPECT_EQ(c.sent, row.WantSent);
    // A move that sends no bytes leaves insert mode alone, even for an AVATAR caller.
    EXPECT_EQ(c.s.screen.InsertMode, row.K == Kind::Avatar && !row.WantSent.empty() ? 0 : 1);
  }
}

// Row 25 is within the limits because the bar is off, but the window has only 23 rows. Line breaks
// at its bottom cannot bring the cursor any lower, so the move must stop there instead of waiting
// for row 25.
TEST(RemoteEncoder, PlainMoveBelowASmallerWindowEndsAtItsBottom) {
  Call c(Kind::Plain, 10);
  c.s.edges.Screen.Window(1, 1, 80, 23);
  MoveCursor(c.s.mode, c.s.records, c.s.link, c.s.screen, c.s.out, c.s.edges, 1, 25);
  EXPECT_EQ(c.s.edges.Screen.WhereY(), 23);
}

TEST(RemoteEncoder, ClearEol) {
  struct Row {
    const char* Name;
    Kind K;
    std::string WantSent;
    int WantX;
  };
  // Seventy spaces from column 10 fill columns 10 to 79 and leave the cursor on 80; one more would
  // wrap the line.
  const Row rows[] = {
      {"plain: spaces up to column 80", Kind::Plain, std::string(70, ' '), 80},
      {"ansi", Kind::Ansi, "\x1B[K", 10},
      {"avatar", Kind::Avatar, "\x16\x07", 10},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    Call c(row.K);
    c.s.edges.Screen.Write(std::string(80, '#'));
    c.s.edges.Screen.GotoXY(10, 1);
    c.s.edges.CurrentAttr = 0x1E;
    c.s.screen.InsertMode = 1;
    ClearEol(c.s.mode, c.s.link, c.s.screen, c.s.out, c.s.edges);
    // Column 80 is blank on the local screen too, although the plain caller is sent no space for
    // it.
    EXPECT_EQ(c.s.edges.Screen.Row(1), std::string(9, '#') + std::string(71, ' '));
    EXPECT_EQ(c.s.edges.Screen.AttrAt(10, 1), 0x1E);
    EXPECT_EQ(c.s.edges.Screen.AttrAt(80, 1), 0x1E);
    EXPECT_EQ(c.s.screen.InsertMode, row.K == Kind::Avatar ? 0 : 1);
    EXPECT_EQ(c.s.edges.Screen.WhereX(), row.WantX);
    EXPECT_EQ(c.sent, row.WantSent);
  }
}

TEST(RemoteEncoder, ClearScreen) {
  // A colon is written, stepped back over, blanked and stepped back over again, so the cursor ends
  // where it began.
  const std::string leadIn(":\x08 \x08");
  struct Row {
    const char* Name;
    Kind K;
    std::string WantSent;
  };
  const Row rows[] = {
      {"plain still gets the AVATAR clear", Kind::Plain, leadIn + std::string("\x16\x01\x03\x0C")},
      {"ansi", Kind::Ansi, leadIn + "\x1B[0;36m\x1B[2J\x1B[H"},
      {"avatar", Kind::Avatar, leadIn + std::string("\x16\x01\x03\x0C")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    Call c(row.K);
    c.s.edges.CurrentAttr = c.s.screen.RemoteAttr = 0x1E;
    c.s.screen.InsertMode = 1;
    c.s.edges.Screen.Write("some text");
    ClearScreen(c.s.mode, c.s.link, c.s.screen, c.s.out, c.s.edges);
    EXPECT_EQ(c.sent, row.WantSent);
    // The clear leaves both sides cyan whatever the colour was, so both attributes must say 0x03
    // or the next colour change would be worked out from the wrong start.
    EXPECT_EQ(c.s.edges.CurrentAttr, 0x03);
    EXPECT_EQ(c.s.screen.RemoteAttr, 0x03);
    EXPECT_EQ(c.s.edges.Screen.Row(1), std::string(80, ' '));
    EXPECT_EQ(c.s.edges.Screen.AttrAt(1, 1), 0x03);
    EXPECT_EQ(c.s.edges.Screen.AttrAt(80, 25), 0x03);
    EXPECT_EQ(c.s.edges.Screen.WhereX(), 1);
    EXPECT_EQ(c.s.edges.Screen.WhereY(), 1);
    // The plain caller loses insert mode as well, since it is sent the AVATAR clear.
    EXPECT_EQ(c.s.screen.InsertMode, row.K == Kind::Ansi ? 1 : 0);
    EXPECT_EQ(c.s.events.Told, std::vector<std::string>{"cleared"});  // node messages wait for it
  }
  testing::TermParts closed;
  closed.edges.CurrentAttr = 0x1E;
  closed.edges.Screen.Write("x");
  ClearScreen(closed.mode, closed.link, closed.screen, closed.out,
              closed.edges);  // before door open: only the local screen, in the current colour
  EXPECT_EQ(closed.edges.Screen.AttrAt(1, 1), 0x1E);
  EXPECT_EQ(closed.edges.Screen.Row(1), std::string(80, ' '));
  EXPECT_EQ(closed.edges.CurrentAttr, 0x1E);
  EXPECT_TRUE(closed.events.Told.empty());
}

TEST(RemoteEncoder, RepeatCharThroughTheOutputChannel) {
  struct Row {
    const char* Name;
    Kind K;
    std::uint8_t Count;
    std::string WantSent;
  };
  // A repeat code takes three bytes, so two characters are shorter sent as they are.
  const Row rows[] = {{"avatar 3 is one repeat code", Kind::Avatar, 3, "\x19=\x03"},
                      {"avatar 2 is two characters", Kind::Avatar, 2, "=="},
                      {"ansi 10", Kind::Ansi, 10, std::string(10, '=')},
                      {"zero writes nothing", Kind::Plain, 0, ""},
                      {"avatar 255", Kind::Avatar, 255, "\x19=\xFF"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    Call c(row.K);
    RepeatChar(c.s.mode, c.s.out, '=', row.Count);
    EXPECT_EQ(c.sent, row.WantSent);
    const int n = row.Count;
    EXPECT_EQ(c.s.edges.Screen.Row(1).substr(0, std::min(n, 80)), std::string(std::min(n, 80), '='));
    // The cell after the run must be untouched: 255 characters fill three rows and 15 columns, so
    // column 16 of row 4 is looked at.
    EXPECT_EQ(c.s.edges.Screen.CharAt(n % 80 + 1, n / 80 + 1), ' ');
  }
}

}  // namespace
}  // namespace quiv
