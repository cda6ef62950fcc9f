// The cell operations the interpreters add to the local screen: the text fast path must
// match Put byte for byte, and the rectangle operations stay inside the screen.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "kit/util/cell_screen.h"
#include "term_test_util.h"

namespace quiv {
namespace {

TEST(CellScreenOps, PutTextMatchesPutInEveryWindow) {
  struct Win {
    int Left, Top, Right, Bottom;
  };
  const Win windows[] = {{1, 1, 80, 25}, {1, 1, 80, 23}, {10, 5, 20, 8}, {80, 25, 80, 25}};
  std::mt19937 rng(7);
  const auto random = [&rng](int from, int to) { return std::uniform_int_distribution<int>(from, to)(rng); };
  // The cells around the run hold something: a short run is written as a block of cells, and
  // what lies past it must stay. Runs start anywhere on the first and last row of the window,
  // with the bytes after the run readable or not.
  for (const Win& w : windows) {
    const int width = w.Right - w.Left + 1, height = w.Bottom - w.Top + 1;
    for (int length : {0, 1, 2, 3, 4, 5, 7, 8, 9, 11, 15, 16, 17, 24, 80, 81, 400, 2500}) {
      for (int column : {1, 2, 7, width - 7, width - 1, width}) {
        for (int row : {1, height}) {
          for (std::size_t beyond : {0u, 16u}) {
            if (column < 1 || column > width) continue;
            SCOPED_TRACE(std::to_string(w.Left) + "," + std::to_string(w.Top) + " len " + std::to_string(length) +
                         " at " + std::to_string(column) + "," + std::to_string(row) + " beyond " +
                         std::to_string(beyond));
            std::string text;
            for (std::size_t i = 0; i < length + beyond; ++i) text += static_cast<char>(random(0x20, 0xFF));
            CellScreen one, run;
            const int seed = random(0, 1 << 30);
            for (CellScreen* s : {&one, &run}) {
              std::mt19937 fill(seed);
              for (std::uint8_t& b : s->Memory()) b = static_cast<std::uint8_t>(fill());
              s->Window(w.Left, w.Top, w.Right, w.Bottom);
              s->GotoXY(column, row);
              s->TextAttr = 0x1E;
            }
            for (int i = 0; i < length; ++i) one.Put(static_cast<std::uint8_t>(text[static_cast<std::size_t>(i)]));
            run.PutText(testing::Bytes(text).data(), static_cast<std::size_t>(length), text.size());
            EXPECT_EQ(testing::FirstDifference(run, one), "");
            EXPECT_EQ(run.CursorX(), one.CursorX());
            EXPECT_EQ(run.CursorY(), one.CursorY());
          }
        }
      }
    }
  }
}

TEST(CellScreenOps, RectanglesAreCutAtTheEdges) {
  CellScreen s;
  s.FillRect(79, 24, 200, 200, '#', 0x1F);
  EXPECT_EQ(s.Row(24).substr(76), "  ##");
  EXPECT_EQ(s.Row(25).substr(76), "  ##");
  EXPECT_EQ(s.AttrAt(80, 25), 0x1F);
  const CellScreen before = s;
  s.FillRect(5, 5, 4, 6, '!', 0x4F);    // inverted
  s.FillRect(-3, -3, 0, 0, '!', 0x4F);  // wholly off the screen
  s.ScrollRect(10, 10, 5, 12, 1, true);
  s.ScrollRect(1, 1, 80, 25, 0, true);
  EXPECT_EQ(testing::FirstDifference(s, before), "");
  s.TextAttr = 0x70;
  s.ScrollRect(-5, 20, 100, 300, 1000, false);  // more lines than rows: all blank
  EXPECT_EQ(s.Row(25), std::string(80, ' '));
  EXPECT_EQ(s.AttrAt(80, 25), 0x70);
  EXPECT_EQ(s.AttrAt(1, 19), 0x07);
}

TEST(CellScreenOps, InsertAndDeleteCellAtTheRightEdge) {
  CellScreen s;
  s.Write(std::string(80, 'x'));  // wraps: cursor to row 2
  s.GotoXY(80, 1);
  s.InsertCell();
  EXPECT_EQ(s.Row(1), std::string(80, 'x'));
  s.DeleteCell(0x1E);
  EXPECT_EQ(s.Row(1), std::string(79, 'x') + " ");
  EXPECT_EQ(s.AttrAt(80, 1), 0x1E);
  EXPECT_EQ(s.CursorX(), 80);
}

}  // namespace
}  // namespace quiv
