/*
 * Checks how clock ticks become call time. CountTicks adds the ticks since the last reading to
 * MinuteTicks and InactivityTicks; Watchdog turns full minutes into a lower TimeLimit and a higher
 * Elapsed, gives the warning hook the minutes left, and ends the call when they are used up. The
 * first reading only sets LastBiosTicks, so a test that wants ticks counted makes one pass before
 * it moves the clock. AdjustTimeLeft changes the same two record fields and runs passes of its
 * own.
 */
#include "kit/input/input_slices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/input/watchdog.h"
#include "parts_fixture.h"

namespace quiv {
namespace {

class WatchdogTest : public testing::PartsTest {
 protected:
  void SetUp() override {
    PartsTest::SetUp();
    keys.TimeWarningHook = TimeWarningProc::To<&WatchdogTest::Record>(*this);
    SetWordField(exitinfo::TimeLimit, 30);
    SetWordField(exitinfo::Elapsed, 10);
    SetStatusPage(records, 10);  // bar off: no live fields unless a test turns a page on
  }
  // One pass after `t` more ticks.
  void PassAfter(std::uint32_t t) {
    // The clock moves first, so the pass sees the new ticks; on a watch that has not started yet
    // they are not counted.
    ticks += t;
    Watchdog(input);
  }

  // The value is stored before the nested pass, so the list keeps the order in which minutes were
  // counted.
  void Record(std::uint16_t left) {
    warnings.push_back(left);
    // The hook's output polls input, and every poll runs a pass.
    if (nestedPasses) Watchdog(input);
  }
  std::vector<std::uint16_t> warnings;
  bool nestedPasses = false;
};

// The tick count alone: the watch slice and the readings given.
TEST(CountTicks, StartsOnFirstReadingAndSkipsMidnight) {
  WatchSlice s;
  // LastBiosTicks of 0 stands for a watch not yet started, so 5000 becomes the base and is not
  // counted as time passed.
  CountTicks(s, 5000);
  EXPECT_EQ(s.MinuteTicks, 0);
  EXPECT_EQ(s.InactivityTicks, 0);
  EXPECT_EQ(s.LastBiosTicks, 5000u);
  CountTicks(s, 5100);
  EXPECT_EQ(s.MinuteTicks, 100);
  EXPECT_EQ(s.InactivityTicks, 100);
  CountTicks(s, 5100);  // no time passed
  EXPECT_EQ(s.MinuteTicks, 100);
  // Midnight: the count goes back; that interval is lost, nothing is subtracted.
  CountTicks(s, 1573030);
  // Both counts are set back to 100 by hand, because the jump to 1573030 was itself counted. The
  // reading of 20 then only moves the base, and 30 adds 10 to make 110.
  s.MinuteTicks = 100;
  s.InactivityTicks = 100;
  CountTicks(s, 20);
  EXPECT_EQ(s.MinuteTicks, 100);
  EXPECT_EQ(s.InactivityTicks, 100);
  CountTicks(s, 30);
  EXPECT_EQ(s.MinuteTicks, 110);
}

// The base moves on while the clock is frozen: at 700 only the 100 ticks since 600 are added, so
// frozen time is not charged later.
TEST(CountTicks, FrozenClockStillCountsIdleTicks) {
  WatchSlice s;
  CountTicks(s, 100);
  s.ClockFrozen = true;
  CountTicks(s, 600);
  EXPECT_EQ(s.MinuteTicks, 0);
  EXPECT_EQ(s.InactivityTicks, 500);
  s.ClockFrozen = false;
  CountTicks(s, 700);
  EXPECT_EQ(s.MinuteTicks, 100);
  EXPECT_EQ(s.InactivityTicks, 600);
}

TEST_F(WatchdogTest, FrozenClockTakesNoMinute) {
  Watchdog(input);
  watch.ClockFrozen = true;
  PassAfter(5 * TicksPerMinute);
  EXPECT_EQ(WordField(exitinfo::TimeLimit), 30);
  EXPECT_TRUE(warnings.empty());
}

TEST_F(WatchdogTest, FirstPassCountsNoMinuteHoweverLateTheDay) {
  ticks = 1500000;
  Watchdog(input);
  EXPECT_EQ(WordField(exitinfo::TimeLimit), 30);
  EXPECT_EQ(watch.MinuteTicks, 0);
}

// The minute is due on its last tick, not before: one tick short gives no warning, and the next
// pass, one tick on, gives 3. The hook is also told of the 0 before the call ends.
TEST_F(WatchdogTest, CountsDownWithWarningsAndEndsAtZero) {
  SetWordField(exitinfo::TimeLimit, 4);
  Watchdog(input);
  PassAfter(TicksPerMinute - 1);
  EXPECT_TRUE(warnings.empty());
  for (std::uint16_t left : {3, 2, 1}) {
    SCOPED_TRACE(left);
    PassAfter(left == 3 ? 1 : TicksPerMinute);
    EXPECT_EQ(WordField(exitinfo::TimeLimit), left);
    EXPECT_EQ(watch.MinuteTicks, 0);
  }
  EXPECT_TRUE(Ends([&] { PassAfter(TicksPerMinute); }));
  EXPECT_EQ(warnings, (std::vector<std::uint16_t>{3, 2, 1, 0}));
  EXPECT_EQ(WordField(exitinfo::TimeLimit), 0);
  EXPECT_EQ(WordField(exitinfo::Elapsed), 14);
}

// What the watchdog tells the status bar goes through the door's events, and nothing else of
// the bar is drawn by the watchdog itself.
TEST_F(WatchdogTest, TellsTheStatusBarThroughTheDoorsEvents) {
  SetStatusPage(records, 1);
  const auto memory = edges.Screen.Memory();
  // A copy is needed, since memory refers to the screen itself and would show any change on both
  // sides of the comparison.
  const std::vector<std::uint8_t> before(memory.begin(), memory.end());
  ticks = 2000;
  Watchdog(input);
  PassAfter(TicksPerMinute);
  // A minute is 1092 ticks, hence 2000 and 3092. The page is told again only on the pass that
  // counted a minute, and before that pass's live fields.
  EXPECT_EQ(events.Told, (std::vector<std::string>{"live 2000", "page 1", "live 3092"}));
  const auto after = edges.Screen.Memory();
  EXPECT_EQ(std::vector<std::uint8_t>(after.begin(), after.end()), before);
}

// From 30 minutes, three full ones give 29, 28 and 27, and the 5 ticks left over stay for the next
// minute.
TEST_F(WatchdogTest, SeveralMinutesDueAtOnceAreCountedOneByOne) {
  Watchdog(input);
  PassAfter(3 * TicksPerMinute + 5);
  EXPECT_EQ(warnings, (std::vector<std::uint16_t>{29, 28, 27}));
  EXPECT_EQ(watch.MinuteTicks, 5);
  EXPECT_EQ(WordField(exitinfo::Elapsed), 13);
}

// A minute has to leave MinuteTicks before the hook is called; otherwise the pass nested in the
// hook would find it still due and take it again.
TEST_F(WatchdogTest, NestedPassesNeverCountAMinuteTwice) {
  nestedPasses = true;
  SetWordField(exitinfo::TimeLimit, 10);
  Watchdog(input);
  PassAfter(4 * TicksPerMinute + 7);
  // However the nesting went, each minute was taken once, in order.
  EXPECT_EQ(warnings, (std::vector<std::uint16_t>{9, 8, 7, 6}));
  EXPECT_EQ(WordField(exitinfo::TimeLimit), 6);
  EXPECT_EQ(WordField(exitinfo::Elapsed), 14);
  EXPECT_EQ(watch.MinuteTicks, 7);
}

// Five minutes are due but only two are left. Counting must stop at 0, or the rest would wrap the
// limit to 65535 and add warnings.
TEST_F(WatchdogTest, NestedPassEndsTheCallOnce) {
  nestedPasses = true;
  SetWordField(exitinfo::TimeLimit, 2);
  Watchdog(input);
  EXPECT_TRUE(Ends([&] { PassAfter(5 * TicksPerMinute); }));
  EXPECT_EQ(warnings, (std::vector<std::uint16_t>{1, 0}));
  EXPECT_EQ(WordField(exitinfo::TimeLimit), 0);
}

// The limit is unsigned, so a minute taken from 0 leaves 65535. Values above 60000 after the step
// are read as no time left, while exactly 60000 still runs on.
TEST_F(WatchdogTest, LimitsAboveSixtyThousandCountAsUsedUp) {
  struct Row {
    const char* Name;
    std::uint16_t Start;
    bool EndsAtFirstMinute;
  };
  const Row rows[] = {
      {"zero wraps to 65535", 0, true},
      {"60002 becomes 60001", 60002, true},
      {"60001 becomes 60000", 60001, false},
      {"two minutes left", 2, false},
      {"one minute left", 1, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    warnings.clear();
    // Zero makes the next pass set a new base, so ticks from the row before are not counted.
    watch.LastBiosTicks = 0;
    watch.MinuteTicks = 0;
    watch.TimeUp = false;  // a fresh call each row
    SetWordField(exitinfo::TimeLimit, row.Start);
    Watchdog(input);
    EXPECT_EQ(Ends([&] { PassAfter(TicksPerMinute); }), row.EndsAtFirstMinute);
    ASSERT_EQ(warnings.size(), 1u);
    // The subtraction is done in int, so the cast is needed to turn 0 - 1 into the 65535 the hook
    // received.
    EXPECT_EQ(warnings[0], static_cast<std::uint16_t>(row.Start - 1));
  }
}

// The hook only reports: with none set, minutes are still counted and the end still comes.
TEST_F(WatchdogTest, ClearedWarningHookStillEndsTheCall) {
  keys.TimeWarningHook = nullptr;
  SetWordField(exitinfo::TimeLimit, 2);
  Watchdog(input);
  PassAfter(TicksPerMinute);
  EXPECT_EQ(WordField(exitinfo::TimeLimit), 1);
  EXPECT_TRUE(Ends([&] { PassAfter(TicksPerMinute); }));
  EXPECT_EQ(WordField(exitinfo::TimeLimit), 0);
}

// Time moves between the two fields, so their sum stays at 25: 5 and 20 become 8 and 17, then 0
// and 25. The next minute wraps the limit to 65535, which ends the call.
TEST_F(WatchdogTest, AdjustTimeLeftStepsWithAPassEach) {
  SetWordField(exitinfo::TimeLimit, 5);
  SetWordField(exitinfo::Elapsed, 20);
  AdjustTimeLeft(input, 3);
  EXPECT_EQ(WordField(exitinfo::TimeLimit), 8);
  EXPECT_EQ(WordField(exitinfo::Elapsed), 17);
  // Taking all the time away does not end the call; the next counted minute does.
  AdjustTimeLeft(input, -8);
  EXPECT_EQ(WordField(exitinfo::TimeLimit), 0);
  EXPECT_EQ(WordField(exitinfo::Elapsed), 25);
  EXPECT_TRUE(Ends([&] { PassAfter(TicksPerMinute); }));
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0], 65535);
}

TEST_F(WatchdogTest, AdjustTimeLeftByZeroRunsNoPass) {
  AdjustTimeLeft(input, 0);
  // A base still at 0 shows that no pass ran, as any pass would have stored the current tick.
  EXPECT_EQ(watch.LastBiosTicks, 0u);
  AdjustTimeLeft(input, -1);
  EXPECT_EQ(watch.LastBiosTicks, ticks);
}

TEST_F(WatchdogTest, MinuteDueDuringAdjustmentIsCountedThere) {
  Watchdog(input);
  ticks += TicksPerMinute;
  // From 30 the first step gives 31, the due minute brings it to 30 with its warning, and the
  // second step gives 31 again.
  AdjustTimeLeft(input, 2);  // +1, then the pass counts the due minute, +1
  EXPECT_EQ(warnings, (std::vector<std::uint16_t>{30}));
  EXPECT_EQ(WordField(exitinfo::TimeLimit), 31);
}

}  // namespace
}  // namespace quiv
