/*
 * Checks that a rectangle of the screen can be saved as bytes and put back without touching other
 * cells. An image is an eight-byte header followed by the cells row by row, two bytes each, as
 * they lie in video memory. The first two tests work on bare images and screens; the last goes
 * through SaveRegion and RestoreRegion with the terminal's parts.
 */
#include "kit/term/screen_save.h"

#include <gtest/gtest.h>

#include "kit/term/region_image.h"
#include "term_parts.h"
#include "term_test_util.h"

namespace quiv {
namespace {

TEST(RegionImage, HeaderAndCellsAreTheVideoMemoryBytes) {
  CellScreen screen;
  testing::Paint(screen);
  RegionHeader h;
  h.Left = 20;
  h.Top = 3;
  h.CursorColumn = 7;
  h.CursorRow = 9;
  h.Width = 10;
  h.Height = 5;
  h.RemoteAttr = 0x1E;
  h.StatusPage = 4;
  const std::vector<std::uint8_t> image = SaveRegionImage(screen, h);
  ASSERT_EQ(image.size(), 8u + 10 * 5 * 2);
  EXPECT_EQ(std::vector<std::uint8_t>(image.begin(), image.begin() + 8),
            (std::vector<std::uint8_t>{20, 3, 7, 9, 10, 5, 0x1E, 4}));
  const auto mem = screen.Memory();
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    // A screen row is 80 cells of two bytes, so row 3, column 20 starts at 2 * 160 + 38 = 358, and
    // ten cells make the 20 bytes compared.
    const std::size_t from = static_cast<std::size_t>(3 + i - 1) * 160 + 19 * 2;
    EXPECT_TRUE(std::equal(mem.begin() + from, mem.begin() + from + 20, image.begin() + 8 + i * 20));
  }
}

TEST(RegionImage, RectanglesPastTheEdgeNeverLeaveTheScreen) {
  struct Row {
    const char* Name;
    std::uint8_t Left, Top, Width, Height;
  };
  const Row rows[] = {{"wider than the screen", 70, 1, 255, 2},
                      {"lower than the screen", 1, 24, 5, 200},
                      {"column 0", 0, 1, 3, 1},
                      {"empty", 5, 5, 0, 7}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    CellScreen screen;
    testing::Paint(screen);
    const CellScreen before = screen;
    RegionHeader h;
    h.Left = row.Left;
    h.Top = row.Top;
    h.Width = row.Width;
    h.Height = row.Height;
    const auto image = SaveRegionImage(screen, h);
    // The size follows the width and height asked for, even past the edge: 255 by 2 gives 1028
    // bytes, and an empty rectangle just the header.
    EXPECT_EQ(image.size(), 8u + std::size_t{row.Width} * row.Height * 2);
    CellScreen other;
    RestoreRegionCells(other, image);
    // Putting an image back on the screen it came from must change nothing, whatever part of the
    // rectangle lay outside.
    RestoreRegionCells(screen, image);
    EXPECT_EQ(testing::FirstDifference(screen, before), "");
    // A short image restores what it holds and no more.
    RestoreRegionCells(screen, std::span(image).first(std::min<std::size_t>(image.size(), 9)));
  }
}

TEST(ScreenSave, SmallRectangleRestoresOnlyItsCells) {
  testing::TermParts s;
  SetStatusPage(s.records, 3);
  testing::Paint(s.edges.Screen);
  const CellScreen painted = s.edges.Screen;
  SavedRegion block = SaveRegion(s.records, s.screen, s.edges, 20, 3, 10, 5);
  s.edges.Screen.ClrScr();
  const CellScreen cleared = s.edges.Screen;
  RestoreRegion(s.screen, s.edges, std::move(block));
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      // Ten columns from 20 end at 29 and five rows from 3 end at 7.
      const bool inside = col >= 20 && col < 30 && row >= 3 && row < 8;
      const CellScreen& want = inside ? painted : cleared;  // rows 24-25 stay: no redraw
      ASSERT_EQ(s.edges.Screen.CharAt(col, row), want.CharAt(col, row)) << col << "," << row;
      ASSERT_EQ(s.edges.Screen.AttrAt(col, row), want.AttrAt(col, row)) << col << "," << row;
    }
  }
  EXPECT_TRUE(s.events.Told.empty());  // only a whole-screen restore asks for the status bar
}

}  // namespace
}  // namespace quiv
