/*
 * Checks that detection overwrites what both fields held, leaving segment 0xB800 and no DESQview,
 * from deliberately opposite starting values.
 */
#include "kit/core/door_state.h"
#include "kit/input/multitasker.h"

#include <gtest/gtest.h>

namespace quiv {
namespace {

TEST(Multitasker, NeverPresentAndColourText) {
  DoorState s;
  s.VideoSegment = 0xB000;
  s.DesqviewPresent = true;
  DetectMultitasker(s);
  EXPECT_EQ(s.VideoSegment, 0xB800);
  EXPECT_FALSE(s.DesqviewPresent);
}

}  // namespace
}  // namespace quiv
