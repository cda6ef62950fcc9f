// The pure cores of kit/ui: boxes, the menu's place, cells and keys, and the paint plan.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/key_codes.h"
#include "kit/util/cell_screen.h"
#include "kit/ui/box_layout.h"
#include "kit/ui/cell_block.h"
#include "kit/ui/menu_layout.h"
#include "kit/ui/paint_plan.h"

namespace quiv {
namespace {

std::vector<std::string> Rows(const CellBlock& b) {
  std::vector<std::string> rows;
  for (int y = 0; y < b.Height; ++y) rows.push_back(b.Row(y));
  return rows;
}

// A title takes a blank on each side and the two corners stay, so at most width minus 4 characters
// fit: 8 columns show "Scor" of "Scores", and 4 columns show no title at all.
TEST(BoxLayout, FramesAndTitlesInWholeRows) {
  struct Case {
    const char* Name;
    BoxLines Lines;
    int Width, Height;
    const char* Title;
    std::vector<std::string> Want;
  };
  const Case cases[] = {
      {"single with title", BoxLines::Single, 10, 3, "Hi",
       {"\xDA\xC4\xC4 Hi \xC4\xC4\xBF", "\xB3        \xB3", "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9"}},
      {"double, title cut to fit", BoxLines::Double, 8, 2, "Scores",
       {"\xC9 Scor \xBB", "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xBC"}},
      {"too narrow for a title", BoxLines::Single, 4, 2, "Hi", {"\xDA\xC4\xC4\xBF", "\xC0\xC4\xC4\xD9"}},
      {"one row", BoxLines::Single, 3, 1, "", {"\xDA\xC4\xBF"}},
      {"one column", BoxLines::Double, 1, 3, "", {"\xC9", "\xBA", "\xC8"}},
      {"no width", BoxLines::Single, 0, 2, "Hi", {"", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The three attributes are for the frame, the title and the inside, in that order, as the
    // strings compared at the end show.
    const BoxLook look{c.Lines, 0x1F, 0x1E, 0x17};
    const CellBlock b = BoxBlock(5, 6, c.Width, c.Height, look, c.Title);
    EXPECT_EQ(Rows(b), c.Want);
  }
  const CellBlock b = BoxBlock(5, 6, 10, 3, BoxLook{BoxLines::Single, 0x1F, 0x1E, 0x17}, "Hi");
  EXPECT_EQ(b.Left, 5);
  EXPECT_EQ(b.Top, 6);
  // Attributes are gathered as characters so that a whole row can be compared at once.
  std::string top, middle;
  for (int x = 0; x < 10; ++x) top += static_cast<char>(b.AttrAt(x, 0));
  for (int x = 0; x < 10; ++x) middle += static_cast<char>(b.AttrAt(x, 1));
  // The blanks around the title have the title's colour too, so 0x1E covers four cells for the two
  // letters of "Hi".
  EXPECT_EQ(top, "\x1F\x1F\x1F\x1E\x1E\x1E\x1E\x1F\x1F\x1F");
  EXPECT_EQ(middle, "\x1F\x17\x17\x17\x17\x17\x17\x17\x17\x1F");
}

TEST(CellBlock, CopiesTheScreenAndKeepsWritesInside) {
  CellScreen screen;
  // The A lands in column 79 and the B in column 80. The copy starts at column 78 and row 0, so in
  // the block they are at x 1 and 2 of its second row.
  screen.GotoXY(79, 1);
  screen.TextAttr = 0x4E;
  screen.Write("AB");
  const CellBlock b = CopyBlock(screen, 78, 0, 4, 2);
  EXPECT_EQ(Rows(b), (std::vector<std::string>{"    ", " AB "}));  // row 0 and column 81 are off the screen
  EXPECT_EQ(b.AttrAt(1, 1), 0x4E);
  // Cells taken from outside the screen become blanks in 0x07.
  EXPECT_EQ(b.AttrAt(0, 0), 0x07);
  CellBlock c(1, 1, 3, 1, '.', 0x07);
  // The block is three cells wide, so z falls off the right edge. The Put at -1 is dropped as well
  // instead of reaching another cell.
  c.Text(1, 0, "xyz", 0x07);
  c.Put(-1, 0, 'q', 0x07);
  EXPECT_EQ(c.Row(0), ".xy");
  EXPECT_EQ(c.CharAt(3, 0), 0);
}

std::vector<MenuItem> Items(std::initializer_list<const char*> texts) {
  std::vector<MenuItem> items;
  for (const char* t : texts) items.push_back({t});
  return items;
}

TEST(MenuLayout, PlacesTheBoxInsideTheWindow) {
  struct Case {
    const char* Name;
    int Items, Column, Row;
    const char* Title;
    MenuWindow Window;
    MenuPlace Want;
  };
  // A column and row of 0 ask for centring: (79 - 16) / 2 + 1 is 32 and (23 - 5) / 2 + 1 is 10. A
  // box asked for too far out is moved back until it just fits, to 79 - 16 + 1 = 64 and 23 - 5 + 1
  // = 19. A title needs 6 columns more than its length, so 18 characters give 24. In a window 4
  // rows high the frame takes two, leaving 2 items visible.
  const Case cases[] = {
      // Widest "Hall of fame" (12) + 4 = 16 wide; 3 items + 2 = 5 high.
      {"centred", 3, 0, 0, "", {1, 1, 79, 23}, {32, 10, 16, 5, 3}},
      {"where asked", 3, 5, 4, "", {1, 1, 79, 23}, {5, 4, 16, 5, 3}},
      {"moved in from the right and bottom", 3, 70, 22, "", {1, 1, 79, 23}, {64, 19, 16, 5, 3}},
      {"a long title widens it", 3, 1, 1, "Choose your weapon", {1, 1, 79, 23}, {1, 1, 24, 5, 3}},
      {"too low: items scroll", 3, 0, 0, "", {1, 1, 79, 4}, {32, 1, 16, 4, 2}},
      {"too narrow: cut", 3, 0, 0, "", {1, 1, 10, 23}, {1, 10, 10, 5, 3}},
  };
  const std::vector<MenuItem> items = Items({"Play", "Hall of fame", "Quit"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const MenuPlace p = PlaceMenu(items, c.Title, c.Column, c.Row, c.Window);
    // Compared as lists of numbers, so a failure prints all five values side by side.
    EXPECT_EQ((std::vector<int>{p.Left, p.Top, p.Width, p.Height, p.Visible}),
              (std::vector<int>{c.Want.Left, c.Want.Top, c.Want.Width, c.Want.Height, c.Want.Visible}));
  }
}

// A key given with the item wins over its text, and leading blanks are skipped. Text without a
// letter or digit gives 0, which means no hot key.
TEST(MenuLayout, HotKeysAreTheGivenOrTheFirstLetterOrDigit) {
  EXPECT_EQ(MenuHotKey({"play"}), 'P');
  EXPECT_EQ(MenuHotKey({"  3 lives"}), '3');
  EXPECT_EQ(MenuHotKey({"Exit", 'x'}), 'X');
  EXPECT_EQ(MenuHotKey({"---"}), 0);
  EXPECT_EQ(MenuHotKey({"\x84pfel"}), '\x8E');   // "äpfel": Ä, not p
  EXPECT_EQ(MenuHotKey({"\xA0rbol"}), '\xA0');   // á has no capital in the code page
  EXPECT_EQ(MenuHotKey({"Ende", '\x94'}), '\x99');  // ö given: Ö
}

TEST(MenuLayout, TheSelectedItemIsHighlightedAcrossAndHotLettersColoured) {
  const std::vector<MenuItem> items{{"Play"}, {"Exit", 'x'}, {"---"}};
  const MenuLook look;
  // "Play" needs 4 + 4 columns and the title 2 + 6, so both ask for a box 8 wide.
  const MenuPlace place = PlaceMenu(items, "Go", 2, 3, {1, 1, 79, 23});
  // The last two arguments are the selected item and the first one shown, both counted from 0.
  const CellBlock b = MenuBlock(place, items, "Go", look, 1, 0);
  EXPECT_EQ(Rows(b), (std::vector<std::string>{"\xC9\xCD Go \xCD\xBB", "\xBA Play \xBA", "\xBA Exit \xBA",
                                               "\xBA ---  \xBA", "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xBC"}));
  // The frame is included, so item 0 is in row 1 and its text begins at column 2.
  auto attrs = [&](int y) {
    std::string a;
    for (int x = 0; x < b.Width; ++x) a += static_cast<char>(b.AttrAt(x, y));
    return a;
  };
  EXPECT_EQ(attrs(1), "\x1F\x17\x1E\x17\x17\x17\x17\x1F");  // P hot
  // The bar covers the blanks beside the text but not the frame. The hot letter is found by its
  // key, so in "Exit" the second letter is coloured, in a shade that suits the bar.
  EXPECT_EQ(attrs(2), "\x1F\x71\x71\x74\x71\x71\x71\x1F");  // selected, x hot
  EXPECT_EQ(attrs(3), "\x1F\x17\x17\x17\x17\x17\x17\x1F");  // no hot key
}

TEST(MenuLayout, ALowWindowShowsTheItemsFromFirstOn) {
  const std::vector<MenuItem> items = Items({"One", "Two", "Six", "Ten", "End"});
  const MenuPlace place = PlaceMenu(items, "", 1, 1, {1, 1, 79, 4});  // room for 2 item rows
  ASSERT_EQ(place.Visible, 2);
  // One hot key for each item, in the same order; the cursor learns the number of items from this
  // list.
  MenuCursor cursor({'O', 'T', 'S', 'T', 'E'}, place.Visible);
  // Selects item 4 and scrolls so that it is the last of the two rows shown, which makes First 3.
  cursor.Key({0, kScanEnd});  // End: the last two shown
  const CellBlock b = MenuBlock(place, items, "", MenuLook{}, cursor.Selected(), cursor.First());
  EXPECT_EQ(Rows(b), (std::vector<std::string>{"\xC9\xCD\xCD\xCD\xCD\xCD\xBB", "\xBA Ten \xBA",
                                               "\xBA End \xBA", "\xC8\xCD\xCD\xCD\xCD\xCD\xBC"}));
  // The selected item's row in the block is 4 - 3 + 1 = 2, counting the top frame.
  EXPECT_EQ(b.AttrAt(1, 2), MenuLook{}.Selected);
  EXPECT_EQ(b.AttrAt(1, 1), MenuLook{}.Text);
}

// The steps share one cursor, so each expected result depends on the steps before it, and a step
// put in between changes those that follow. A page is the three rows shown: PgDn goes from 1 to 4,
// and PgUp goes from 4 back to 1. First changes only when the selection would leave the view:
// going from 1 to 3 with First at 1 does not scroll.
TEST(MenuCursor, KeysMoveChooseAndCancel) {
  struct Step {
    std::uint8_t Ch, Scan;
    MenuStep Want;
    int Selected, First;
  };
  // Five items, three rows shown.
  const Step steps[] = {
      {0, kScanUp, MenuStep::Moved, 4, 2},     // round to the last
      {0, kScanDown, MenuStep::Moved, 0, 0},   // and back to the first
      {0, kScanDown, MenuStep::Moved, 1, 0},
      {0, kScanPgDn, MenuStep::Moved, 4, 2},
      {0, kScanPgDn, MenuStep::None, 4, 2},    // already at the end
      {0, kScanHome, MenuStep::Moved, 0, 0},
      {0, kScanEnd, MenuStep::Moved, 4, 2},
      {0, kScanPgUp, MenuStep::Moved, 1, 1},
      {0, kScanF1, MenuStep::None, 1, 1},
      {'z', 0, MenuStep::None, 1, 1},      // no item's key
      {'\r', 0, MenuStep::Chosen, 1, 1},
      {'d', 0, MenuStep::Chosen, 3, 1},    // hot key, either case
      {'A', 0, MenuStep::Chosen, 0, 0},    // the first item with it
      {0x84, 0, MenuStep::Chosen, 2, 0},   // ä takes the item of Ä
      {0x1B, 0, MenuStep::Cancelled, 2, 0},
  };
  // A stands twice, at 0 and 4, to show that a hot key takes the earlier item even when a later
  // one shares it.
  MenuCursor cursor({'A', 'B', '\x8E', 'D', 'A'}, 3);
  for (const Step& st : steps) {
    SCOPED_TRACE(testing::Message() << int(st.Ch) << "/" << int(st.Scan));
    EXPECT_EQ(cursor.Key({st.Ch, st.Scan}), st.Want);
    EXPECT_EQ(cursor.Selected(), st.Selected);
    EXPECT_EQ(cursor.First(), st.First);
  }
}

// Gives each run as "column,row:characters/attributes", with one attribute byte for each
// character, so expected runs can be written as plain strings.
std::vector<std::string> Describe(const std::vector<PaintRun>& runs) {
  std::vector<std::string> out;
  for (const PaintRun& r : runs) {
    std::string attrs;
    for (std::uint8_t a : r.Attrs) attrs += static_cast<char>(a);
    out.push_back(std::to_string(r.Column) + "," + std::to_string(r.Row) + ":" + r.Chars + "/" + attrs);
  }
  return out;
}

TEST(PaintPlan, OnlyChangedCellsInRunsAShortGapWrittenThrough) {
  CellScreen screen;  // blank, 07h
  struct Case {
    const char* Name;
    CellBlock Block;
    TerminalKind Kind;
    int LastColumn;
    std::vector<std::string> Want;
  };
  // Width follows from the text's length. Blanks in the default 0x07 equal the empty screen, so
  // the plan sees just the other characters as changed.
  auto block = [](int left, int top, const char* text, std::uint8_t attr = 0x07) {
    CellBlock b(left, top, static_cast<int>(std::string(text).size()), 1, ' ', 0x07);
    b.Text(0, 0, text, attr);
    return b;
  };
  // In the long gap a stands at 3 and b at 13, so nine unchanged cells lie between and two runs
  // result. The block at 78 reaches column 80, past the last column of 79, so its c is dropped.
  // The control character turns into a space before the comparison and then equals the blank
  // screen.
  const Case cases[] = {
      {"the same cells: nothing", block(3, 2, "   "), TerminalKind::Ansi, 79, {}},
      {"a one-cell gap is written", block(3, 2, "a b"), TerminalKind::Ansi, 79, {"3,2:a b/\x07\x07\x07"}},
      {"a long gap is moved over", block(3, 2, "a         b"), TerminalKind::Ansi, 79,
       {"3,2:a/\x07", "13,2:b/\x07"}},
      {"avatar: a gap of two is written", block(1, 1, "a  b"), TerminalKind::Avatar, 79,
       {"1,1:a  b/\x07\x07\x07\x07"}},
      {"a red cell", block(1, 5, "x", 0x0C), TerminalKind::Ansi, 79,
       {"1,5:x/\x0C"}},
      {"column 80 is left out", block(78, 1, "abc"), TerminalKind::Ansi, 79, {"78,1:ab/\x07\x07"}},
      {"a control character is painted as a space, so it stands", block(1, 1, "\x01"),
       TerminalKind::Ansi, 79, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Describe(PlanPaint(screen, c.Block, c.Kind, c.LastColumn, 23, 0x07)), c.Want);
  }
  // A gap in another colour: writing it through costs two colour codes more, so it is moved over.
  CellScreen red;
  red.TextAttr = 0x0C;
  red.GotoXY(2, 1);
  red.Write("-");
  CellBlock b(1, 1, 3, 1);
  b.Text(0, 0, "a-b", 0x07);
  // Text has just written this dash in 0x07. Giving it 0x0C makes it equal to the screen's cell,
  // so it counts as an unchanged gap; otherwise all three cells would form one run.
  b.Put(1, 0, '-', 0x0C);
  EXPECT_EQ(Describe(PlanPaint(red, b, TerminalKind::Ansi, 79, 23, 0x07)),
            (std::vector<std::string>{"1,1:a/\x07", "3,1:b/\x07"}));
  // Rows under the text window are left out.
  EXPECT_EQ(Describe(PlanPaint(screen, block(1, 24, "x"), TerminalKind::Ansi, 79, 23, 0x07)),
            std::vector<std::string>{});
}

}  // namespace
}  // namespace quiv
