/*
 * Checks that DetectMultitasker overwrites what the slice held: segment 0xB000 becomes 0xB800 and
 * DesqviewPresent is cleared.
 */
#include "kit/input/multitasker.h"

#include <gtest/gtest.h>

namespace quiv {
namespace {

TEST(Multitasker, NeverPresentAndColourText) {
  MultitaskerSlice s;
  s.VideoSegment = 0xB000;
  s.DesqviewPresent = true;
  DetectMultitasker(s);
  EXPECT_EQ(s.VideoSegment, 0xB800);
  EXPECT_FALSE(s.DesqviewPresent);
}

}  // namespace
}  // namespace quiv
