#include "kit/input/key_input.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/clock_fixture.h"
#include "kit/input/watchdog.h"
#include "kit/res/language.h"
#include "kit/util/strings.h"

namespace quiv {
namespace {

// The idle limit with the default hook on the assembled door: its notices are written
// through the door's output.
class InactivityTest : public testing::ClockTest {
 protected:
  void SetUp() override {
    ClockTest::SetUp();
    s.Keys.InactivityHook = DefaultInactivityHook();
    KeyAvailable(s.OwnKeys);  // the first reading starts the count
  }
  void Type(std::string_view text) {
    for (char c : text) console_->PushKey(PcKey{static_cast<std::uint8_t>(c), 0});
  }
  // Polls once after t more idle ticks.
  bool PollAfter(std::uint32_t t) {
    ticks += t;
    return Ends([&] { KeyAvailable(s.OwnKeys); });
  }
};

TEST_F(InactivityTest, WarnsAtThreeMinutesAndEndsAtFour) {
  EXPECT_FALSE(PollAfter(1092));
  EXPECT_EQ(s.Watch.InactivityMark, 0);
  EXPECT_FALSE(PollAfter(1));  // 1093: one minute, nothing shown
  EXPECT_EQ(s.Watch.InactivityMark, 1093);
  EXPECT_FALSE(PollAfter(1093));  // 2186: two
  EXPECT_EQ(s.Edges.Screen.Bells(), 0u);
  EXPECT_FALSE(PollAfter(1093));  // 3279: three, the warning
  EXPECT_EQ(TrimRight(s.Edges.Screen.Row(1)), TrimRight(GetPrompt(s.Language, 67)));
  EXPECT_EQ(s.Edges.Screen.Bells(), 1u);
  EXPECT_FALSE(PollAfter(1092));
  EXPECT_TRUE(PollAfter(1));  // 4372: four, the end
  EXPECT_EQ(TrimRight(s.Edges.Screen.Row(2)), TrimRight(GetPrompt(s.Language, 66)));
  EXPECT_EQ(s.Edges.Screen.Bells(), 2u);
}

TEST_F(InactivityTest, AKeyRestartsTheCountEvenUnread) {
  EXPECT_FALSE(PollAfter(3000));
  Type("x");
  EXPECT_FALSE(PollAfter(10));
  EXPECT_EQ(s.Watch.InactivityTicks, 0);
  EXPECT_EQ(s.Watch.InactivityMark, 0);
  // The key waits unread: the limit stays off however long.
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(PollAfter(1000));
  EXPECT_EQ(s.Edges.Screen.Bells(), 0u);
}

TEST_F(InactivityTest, ClearedHookNeverEndsTheCall) {
  s.Keys.InactivityHook = nullptr;
  for (int i = 0; i < 20; ++i) EXPECT_FALSE(PollAfter(1093));
}

TEST_F(InactivityTest, DefaultHookSaysNothingForOtherMinutes) {
  for (std::uint16_t m : {0, 1, 2, 5, 60, 65535}) {
    SCOPED_TRACE(m);
    EXPECT_FALSE(DefaultInactivity(s.Channels, s.Link, s.Language, m));
  }
  EXPECT_EQ(s.Edges.Screen.WhereY(), 1);
  EXPECT_EQ(s.Edges.Screen.Bells(), 0u);
}

}  // namespace
}  // namespace quiv
