// A whole-screen restore in the assembled door: the status bar drawn again on the saved page.
#include <gtest/gtest.h>

#include "kit/core/door_state.h"
#include "kit/term/screen_save.h"
#include "term/term_test_util.h"

namespace quiv {
namespace {

TEST(ScreenSave, FullScreenComesBackWithCursorColourAndStatusBar) {
  DoorState s;
  SetStatusPage(s.Records, 3);
  testing::Paint(s.Edges.Screen);
  s.Edges.Screen.GotoXY(12, 7);
  s.Edges.CurrentAttr = 0x4F;
  s.Term.RemoteAttr = 0x1E;
  const CellScreen before = s.Edges.Screen;
  SavedRegion block = SaveRegion(s.Records, s.Term, s.Edges, 1, 1, 80, 25);
  ASSERT_TRUE(block);
  ASSERT_EQ(block->Bytes.size(), 4008u);
  EXPECT_EQ(std::vector<std::uint8_t>(block->Bytes.begin(), block->Bytes.begin() + 8),
            (std::vector<std::uint8_t>{1, 1, 12, 7, 80, 25, 0x1E, 3}));
  s.Edges.Screen.ClrScr();
  s.Edges.CurrentAttr = s.Term.RemoteAttr = 0x03;
  SetStatusPage(s.Records, 10);
  RestoreRegion(s.Term, s.Edges, std::move(block));
  EXPECT_EQ(testing::FirstDifference(s.Edges.Screen, before, 1, 23), "");
  // The status bar is drawn again, on the page of the save.
  EXPECT_NE(testing::FirstDifference(s.Edges.Screen, before, 24, 25), "");
  EXPECT_EQ(StatusPage(s.Records), 3);
  EXPECT_EQ(s.Edges.Screen.WhereX(), 12);
  EXPECT_EQ(s.Edges.Screen.WhereY(), 7);
  // The caller's colour at the save, not the local one.
  EXPECT_EQ(s.Edges.CurrentAttr, 0x1E);
  EXPECT_EQ(s.Term.RemoteAttr, 0x1E);
}

}  // namespace
}  // namespace quiv
