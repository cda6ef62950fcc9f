// A whole-screen restore in the assembled door: the status bar drawn again on the saved page.
#include <gtest/gtest.h>

#include "kit/core/door_state.h"
#include "kit/term/screen_save.h"
#include "term_test_util.h"

namespace quiv {
namespace {

TEST(ScreenSave, FullScreenComesBackWithCursorColourAndStatusBar) {
  DoorState s;
  SetStatusPage(s, 3);
  testing::Paint(s.Screen);
  s.Screen.GotoXY(12, 7);
  s.CurrentAttr = 0x4F;
  s.RemoteAttr = 0x1E;
  const CellScreen before = s.Screen;
  SavedRegion block = SaveRegion(s, s, s, 1, 1, 80, 25);
  ASSERT_TRUE(block);
  ASSERT_EQ(block->Bytes.size(), 4008u);
  EXPECT_EQ(std::vector<std::uint8_t>(block->Bytes.begin(), block->Bytes.begin() + 8),
            (std::vector<std::uint8_t>{1, 1, 12, 7, 80, 25, 0x1E, 3}));
  s.Screen.ClrScr();
  s.CurrentAttr = s.RemoteAttr = 0x03;
  SetStatusPage(s, 10);
  RestoreRegion(s, s, std::move(block));
  EXPECT_EQ(testing::FirstDifference(s.Screen, before, 1, 23), "");
  // The status bar is drawn again, on the page of the save.
  EXPECT_NE(testing::FirstDifference(s.Screen, before, 24, 25), "");
  EXPECT_EQ(StatusPage(s), 3);
  EXPECT_EQ(s.Screen.WhereX(), 12);
  EXPECT_EQ(s.Screen.WhereY(), 7);
  // The caller's colour at the save, not the local one.
  EXPECT_EQ(s.CurrentAttr, 0x1E);
  EXPECT_EQ(s.RemoteAttr, 0x1E);
}

}  // namespace
}  // namespace quiv
