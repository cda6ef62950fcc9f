// Windows and menus on a door with a recording caller: what the caller's own terminal makes
// of the bytes sent must be the sysop's screen, cell for cell, and what a menu covered comes
// back whole.
#include "kit/ui/menus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/term/ansi_interpreter.h"
#include "kit/term/door_output.h"
#include "kit/term/remote_encoder.h"
#include "kit/ui/paint.h"
#include "core/caller_link.h"
#include "term/term_test_util.h"

namespace quiv {
namespace {

// The door and the caller's end in one. Output for the caller collects in sent; the tests switch
// on one terminal flag, or neither for a plain caller.
struct Call {
  DoorState s;
  std::string sent;
  explicit Call(bool ansi, bool avatar = false) {
    testing::ConnectCaller(s, sent);
    s.Mode.Terminal.Ansi = ansi;
    s.Mode.Terminal.Avatar = avatar;
    SetStatusPage(s.Records, 10);
  }
  // The caller's terminal: an ANSI screen fed everything sent so far.
  CellScreen Far() const {
    // Every call starts on a fresh screen in attribute 7 and replays sent from its first byte, so
    // the picture is complete only while a test has not cleared sent.
    CellScreen far;
    AnsiState state;
    std::uint8_t current = 7, remote = 7, insert = 0;
    AnsiInterpreter(state, far, current, remote, insert).Feed(testing::Bytes(sent));
    return far;
  }
  // Some coloured text over the rows a menu will cover.
  void Background() {
    for (int row = 1; row <= 12; ++row) {
      // Row 1 gets colour 2 and row 12 gets 13, so neighbouring rows differ and a row put back in
      // the wrong place or colour shows up.
      SetTextColour(s.Mode, s.Link, s.Term, s.Edges, static_cast<std::uint8_t>(row % 15 + 1));
      WriteLn(s.Channels, "line ", row, ": the quick brown fox jumps over the lazy dog, row after row");
    }
  }
};

const std::vector<MenuItem> kItems{{"Play"}, {"Hall of fame"}, {"Quit"}};

TEST(ScreenWindow, DrawsOnBothScreensAndPutsBackWhatItCovered) {
  Call c(true);
  c.Background();
  MoveCursor(c.s.Mode, c.s.Records, c.s.Link, c.s.Term, c.s.Channels, c.s.Edges, 7, 14);
  SetTextColour(c.s.Mode, c.s.Link, c.s.Term, c.s.Edges, 11);
  const std::string before = testing::Screen(c.s.Edges.Screen);
  {
    // The box covers columns 10 to 29 and rows 3 to 7; substr counts from 0, hence the 9 below.
    // The title with its two spaces takes 8 of the 18 cells between the corners, which leaves 5
    // line characters on each side.
    ScreenWindow w(c.s.Mode, c.s.Records, c.s.Link, c.s.Term, c.s.Channels, c.s.Edges, c.s.Filter, 10, 3, 20, 5,
                   BoxLook{BoxLines::Double, 0x1F, 0x1E, 0x17}, "Scores");
    MoveCursor(c.s.Mode, c.s.Records, c.s.Link, c.s.Term, c.s.Channels, c.s.Edges,
               static_cast<std::uint8_t>(w.InsideLeft() + 1), static_cast<std::uint8_t>(w.InsideTop()));
    Write(c.s.Channels, "1. Ann  900");
    EXPECT_EQ(c.s.Edges.Screen.Row(3).substr(9, 20), "\xC9\xCD\xCD\xCD\xCD\xCD Scores \xCD\xCD\xCD\xCD\xCD\xBB");
    EXPECT_EQ(c.s.Edges.Screen.Row(4).substr(9, 20), "\xBA 1. Ann  900      \xBA");
    EXPECT_EQ(c.s.Edges.Screen.Row(7).substr(9, 20),
              "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC");
    EXPECT_EQ(testing::FirstDifference(c.s.Edges.Screen, c.Far()), "");
  }
  // The window went out of scope at the brace above, and that alone must put back the cells, the
  // cursor and the colour, for the caller as well as locally.
  EXPECT_EQ(testing::Screen(c.s.Edges.Screen), before);
  EXPECT_EQ(testing::FirstDifference(c.s.Edges.Screen, c.Far()), "");
  EXPECT_EQ(c.s.Edges.Screen.WhereX(), 7);
  EXPECT_EQ(c.s.Edges.Screen.WhereY(), 14);
  EXPECT_EQ(c.s.Edges.CurrentAttr, 11);
  EXPECT_EQ(c.s.Term.RemoteAttr, 11);
}

TEST(PaintBlock, AMovedHighlightSendsTheTwoChangedRowsOnly) {
  struct Case {
    const char* Name;
    bool Avatar;
    std::string Want;
  };
  // The box starts at column 2, row 3, so the items start at column 3 of rows 4 and 5. Moving the
  // highlight recolours all six cells of both rows: Play returns to 0x17 with its P in 0x1E, Quit
  // turns to 0x71 with its Q in 0x74. In the ANSI bytes the 0 after the P is what switches bold
  // off again.
  const Case cases[] = {
      {"ansi", false,
       "\x1B[4;3H\x1B[0;44m \x1B[1;33mP\x1B[0;44mlay \x1B[5;3H\x1B[34;47m \x1B[31mQ\x1B[34muit "},
      {"avatar", true,
       std::string("\x16\x08\x04\x03\x16\x01\x17 \x16\x01\x1EP\x16\x01\x17lay \x16\x08\x05\x03"
                   "\x16\x01\x71 \x16\x01\x74Q\x16\x01\x71uit ", 38)},
  };
  const std::vector<MenuItem> items{{"Play"}, {"Quit"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    Call c(!k.Avatar, k.Avatar);
    const MenuPlace place = PlaceMenu(items, "", 2, 3, {1, 1, 79, 23});
    PaintBlock(c.s.Mode, c.s.Records, c.s.Link, c.s.Term, c.s.Channels, c.s.Edges, c.s.Filter,
               MenuBlock(place, items, "", MenuLook{}, 0, 0));
    c.sent.clear();
    PaintBlock(c.s.Mode, c.s.Records, c.s.Link, c.s.Term, c.s.Channels, c.s.Edges, c.s.Filter,
               MenuBlock(place, items, "", MenuLook{}, 1, 0));
    EXPECT_EQ(c.sent, k.Want);
  }
}

// Text in a block that looks like a backtick code must come out as itself; its 10 characters leave
// two of the 12 cells blank. Both filter switches must be on afterwards, or codes in later text
// would stop working.
TEST(PaintBlock, CellsAreGlyphsNotCodes) {
  Call c(true);
  CellBlock b(5, 2, 12, 1, ' ', 0x1F);
  b.Text(0, 0, "`C:`F12:\x06T", 0x1F);
  PaintBlock(c.s.Mode, c.s.Records, c.s.Link, c.s.Term, c.s.Channels, c.s.Edges, c.s.Filter, b);
  EXPECT_EQ(c.s.Edges.Screen.Row(2).substr(4, 12), std::string("`C:`F12: T  "));  // ^F painted as a space
  EXPECT_EQ(testing::FirstDifference(c.s.Edges.Screen, c.Far()), "");
  EXPECT_TRUE(c.s.Filter.BacktickCodesOn);
  EXPECT_TRUE(c.s.Filter.TextMacrosOn);
}

TEST(PopupMenu, ArrowsAndHotLettersChooseAndTheScreenComesBack) {
  struct Case {
    const char* Name;
    std::string Keys;
    int Want;
  };
  // Special keys are a zero byte and a scan code (hex 50 down, 48 up, 4F End), so those strings
  // need an explicit length. The highlight starts on item 0: one up wraps to 2, and End followed
  // by up gives 1. A hot letter chooses without Enter.
  const Case cases[] = {
      {"down, down, enter", std::string("\0\x50\0\x50\r", 5), 2},
      {"up goes round to the last", std::string("\0\x48\r", 3), 2},
      {"end, then up", std::string("\0\x4F\0\x48\r", 5), 1},
      {"a hot letter in lower case", "h", 1},
      {"other keys do nothing, then q", "z9q", 2},
      {"esc", "\x1B", -1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    Call c(true);
    c.Background();
    MoveCursor(c.s.Mode, c.s.Records, c.s.Link, c.s.Term, c.s.Channels, c.s.Edges, 1, 15);
    const std::string before = testing::Screen(c.s.Edges.Screen);
    const std::uint8_t attr = c.s.Edges.CurrentAttr;
    c.s.Keys.RemoteKeys = k.Keys;
    EXPECT_EQ(PopupMenu(c.s.OwnKeys, c.s.Term, c.s.Channels, c.s.Filter, kItems, "Menu"), k.Want);
    EXPECT_EQ(testing::Screen(c.s.Edges.Screen), before);
    EXPECT_EQ(testing::FirstDifference(c.s.Edges.Screen, c.Far()), "");
    EXPECT_EQ(c.s.Edges.Screen.WhereY(), 15);
    EXPECT_EQ(c.s.Edges.CurrentAttr, attr);
  }
}

TEST(PopupMenu, TheBoxIsWhereAskedWithTheFirstItemGiven) {
  Call c(true);
  c.s.Keys.RemoteKeys = "\x1B";
  // Painted, then put back: the caller's bytes hold the box at (20, 5) with item 2 lit.
  EXPECT_EQ(
      PopupMenu(c.s.OwnKeys, c.s.Term, c.s.Channels, c.s.Filter, kItems, "Menu", PopupOptions{20, 5, 2, MenuLook{}}),
      -1);
  const std::string sent = c.sent;
  Call d(true);
  PaintBlock(d.s.Mode, d.s.Records, d.s.Link, d.s.Term, d.s.Channels, d.s.Edges, d.s.Filter,
             MenuBlock(PlaceMenu(kItems, "Menu", 20, 5, {1, 1, 79, 25}), kItems, "Menu", MenuLook{}, 2, 0));
  // Only the beginning is compared, because sent goes on with the bytes that put the screen back.
  // Both doors start in the same state, so equal painting gives equal bytes.
  EXPECT_EQ(sent.substr(0, d.sent.size()), d.sent);
}

TEST(PopupMenu, APlainCallerGetsLinesAndAnswersWithALetter) {
  Call c(false);
  // The arrow and the x are passed over without any output; q chooses, and the item's full name is
  // echoed after the prompt.
  c.s.Keys.RemoteKeys = std::string("\0\x50x", 3) + "q";
  EXPECT_EQ(PopupMenu(c.s.OwnKeys, c.s.Term, c.s.Channels, c.s.Filter, kItems, "Menu"), 2);
  EXPECT_EQ(c.sent, "Menu\r\n  [P] Play\r\n  [H] Hall of fame\r\n  [Q] Quit\r\n> Quit\r\n");
  Call d(false);
  // Enter alone takes the starting item from the options, here 1.
  d.s.Keys.RemoteKeys = "\r";
  EXPECT_EQ(PopupMenu(d.s.OwnKeys, d.s.Term, d.s.Channels, d.s.Filter, kItems, "", PopupOptions{0, 0, 1, MenuLook{}}),
            1);
}

TEST(PopupMenu, NoItemsIsNoChoice) {
  Call c(true);
  EXPECT_EQ(PopupMenu(c.s.OwnKeys, c.s.Term, c.s.Channels, c.s.Filter, {}, "Menu"), -1);
  EXPECT_EQ(c.sent, "");
}

}  // namespace
}  // namespace quiv
