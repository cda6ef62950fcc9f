/*
 * Checks the screen's writing, window, clearing and scrolling operations by what they leave in the
 * cells and where the cursor stops. A table covers single operations on fresh screens, a second
 * test the attributes and the bell count. The last one builds the same picture twice, once by
 * scrolling and once by writing rows in place, and requires that later operations cannot tell the
 * two apart.
 */
#include "kit/util/cell_screen.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "term/term_test_util.h"

namespace quiv {
namespace {

std::string Trimmed(const CellScreen& c, int row) { return testing::TrimmedRow(c, row); }

// Each row: operations on a fresh screen, then rows 1-6 and the window-relative cursor.
TEST(CellScreen, CrtOperations) {
  struct Row {
    const char* Name;
    std::function<void(CellScreen&)> Ops;
    // Only the rows listed are compared; those below them are not looked at.
    std::vector<std::string> Rows;  // rows 1.. (trailing blanks removed)
    int X, Y;
  };
  const Row rows[] = {
      {"write and line end", [](CellScreen& c) { c.Write("ab\r\ncd"); }, {"ab", "cd"}, 3, 2},
      {"backspace stops at the left edge", [](CellScreen& c) { c.Write("ab\b\b\bX"); }, {"Xb"}, 2, 1},
      {"bell writes nothing", [](CellScreen& c) { c.Write("a\ab"); }, {"ab"}, 3, 1},
      {"wrap at the right edge",
       [](CellScreen& c) { c.Write(std::string(81, 'x')); },
       {std::string(80, 'x'), "x"},
       2,
       2},
      {"window wraps and scrolls inside itself",
       [](CellScreen& c) {
         c.Write("outside");
         c.Window(3, 2, 6, 3);
         // The window is 4 columns by 2 rows. "abcd" and "efgh" fill it, the wrap after h scrolls
         // "abcd" away, and "ij" ends in the window's row 2 with the cursor in its column 3.
         c.Write("abcdefghij");
       },
       {"outside", "  efgh", "  ij"},
       3,
       2},
      {"line feed at the window bottom scrolls only the window",
       [](CellScreen& c) {
         c.GotoXY(1, 4);
         c.Write("keep");
         c.Window(1, 1, 80, 3);
         // The third line feed comes on the window's last row, so "1" scrolls out while "keep" on
         // row 4 stays.
         c.Write("1\r\n2\r\n3\r\n4");
       },
       {"2", "3", "4", "keep"},
       2,
       3},
      {"invalid window is ignored",
       [](CellScreen& c) {
         c.Window(5, 5, 4, 6);
         c.Write("a");
       },
       {"a"},
       2,
       1},
      {"goto outside the window is ignored",
       [](CellScreen& c) {
         c.Window(1, 1, 10, 5);
         // One column too far here and one row too far in the next call; neither may move the
         // cursor.
         c.GotoXY(11, 1);
         c.GotoXY(3, 6);
         c.Write("a");
       },
       {"a"},
       2,
       1},
      {"clear to end of line",
       [](CellScreen& c) {
         c.Write("abcdef");
         c.GotoXY(3, 1);
         c.ClrEol();
       },
       {"ab"},
       3,
       1},
      {"insert and delete line",
       [](CellScreen& c) {
         // The insert moves "2" and "3" to rows 3 and 4, and deleting row 1 brings them back to 2
         // and 3 with the blank line above.
         c.Write("1\r\n2\r\n3");
         c.GotoXY(1, 2);
         c.InsLine();
         c.GotoXY(1, 1);
         c.DelLine();
       },
       {"", "2", "3"},
       1,
       1},
      {"clear screen homes",
       [](CellScreen& c) {
         c.Write("abc\r\ndef");
         c.ClrScr();
       },
       {""},
       1,
       1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    CellScreen c;
    row.Ops(c);
    for (std::size_t i = 0; i < row.Rows.size(); ++i)
      EXPECT_EQ(Trimmed(c, static_cast<int>(i) + 1), row.Rows[i]) << "row " << i + 1;
    EXPECT_EQ(c.WhereX(), row.X);
    EXPECT_EQ(c.WhereY(), row.Y);
  }
}

TEST(CellScreen, AttributesAndBells) {
  CellScreen c;
  c.TextAttr = 0x1E;
  c.Write("a\a");
  EXPECT_EQ(c.AttrAt(1, 1), 0x1E);
  // The bell is counted but takes up no cell, so column 2 keeps the attribute of a fresh screen.
  EXPECT_EQ(c.AttrAt(2, 1), 0x07);
  EXPECT_EQ(c.Bells(), 1u);
  c.TextAttr = 0x40;
  c.ClrEol();
  EXPECT_EQ(c.AttrAt(2, 1), 0x40);
  EXPECT_EQ(c.AttrAt(1, 1), 0x1E);
  // Scrolling blanks the new line in the attribute of the moment.
  c.GotoXY(1, 25);
  c.Write("\n");
  EXPECT_EQ(c.AttrAt(80, 25), 0x40);
  // 80 columns * 25 rows * 2 bytes, a character and its attribute.
  EXPECT_EQ(c.Memory().size(), 4000u);
}

}  // namespace
}  // namespace quiv

namespace quiv {
namespace {

// A full-width window scrolls by turning its rows in place; every way of looking at the
// screen, and every operation after it, must find the rows in screen order, the rows outside
// the window untouched.
TEST(CellScreen, ScrolledRowsReadInScreenOrder) {
  // Each of these runs on both screens, as a scrolled screen may read correctly and still go wrong
  // in the next operation.
  const std::function<void(CellScreen&)> afters[] = {
      [](CellScreen&) {},
      [](CellScreen& c) { c.InsLine(); },
      [](CellScreen& c) { c.DelLine(); },
      [](CellScreen& c) { c.Window(1, 1, 80, 25); },
      [](CellScreen& c) { c.ScrollRect(1, 1, 80, 23, 2, false); },
      [](CellScreen& c) { c.FillRect(1, 2, 3, 2, '#', 0x4F); },
      [](CellScreen& c) { c.InsertCell(); },
      [](CellScreen& c) { c.Write("tail\r\n"); },
      [](CellScreen& c) { c.ClrEol(); },
  };
  for (std::size_t i = 0; i < std::size(afters); ++i) {
    SCOPED_TRACE(i);
    CellScreen turned, drawn;
    for (CellScreen* c : {&turned, &drawn}) {
      c->GotoXY(1, 24);
      // The first text is padded to 80 characters, so it wraps and the second one starts on row
      // 25.
      c->Write("status line one" + std::string(65, ' ') + "status line two");
      c->Window(1, 1, 80, 23);
    }
    for (int n = 1; n <= 40; ++n) turned.Write("line " + std::to_string(n) + "\r\n");
    // The same rows written where they end up, nothing scrolled.
    for (int r = 1; r <= 22; ++r) {
      drawn.GotoXY(1, r);
      drawn.Write("line " + std::to_string(18 + r));
    }
    // Leaves the cursor where the scrolled screen has it, since several of the operations work
    // from the cursor.
    drawn.GotoXY(1, 23);
    afters[i](turned);
    afters[i](drawn);
    for (int r = 1; r <= 25; ++r) EXPECT_EQ(turned.Row(r), drawn.Row(r)) << "row " << r;
    // Row compares characters only; the raw memory also shows a wrong attribute or cells not in
    // screen order.
    const auto a = turned.Memory(), b = drawn.Memory();
    EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin()));
    EXPECT_EQ(turned.CursorY(), drawn.CursorY());
  }
}

}  // namespace
}  // namespace quiv
