#include "kit/util/strings.h"

#include <gtest/gtest.h>

namespace quiv {
namespace {

TEST(Strings, IntToStrNeverShowsASign) {
  EXPECT_EQ(IntToStr(0), "0");
  EXPECT_EQ(IntToStr(-5), "0");
  EXPECT_EQ(IntToStr(2147483647), "2147483647");
}

TEST(Strings, AddBackslash) {
  EXPECT_EQ(AddBackslash(" C:\\BBS "), "C:\\BBS\\");
  EXPECT_EQ(AddBackslash("C:"), "C:");
  EXPECT_EQ(AddBackslash(""), "");
  EXPECT_EQ(AddBackslash("C:\\BBS\\"), "C:\\BBS\\");
}

}  // namespace
}  // namespace quiv
