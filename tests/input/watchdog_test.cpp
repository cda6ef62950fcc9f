#include "kit/input/watchdog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clock_fixture.h"
#include "support/recording_events.h"
#include "kit/res/language.h"
#include "kit/sysop/status_bar.h"
#include "kit/util/strings.h"

namespace quiv {
namespace {

class WatchdogTest : public testing::ClockTest {
 protected:
  void SetUp() override {
    ClockTest::SetUp();
    s.TimeWarningHook = TimeWarningProc::To<&WatchdogTest::Record>(*this);
    SetWordField(exitinfo::TimeLimit, 30);
    SetWordField(exitinfo::Elapsed, 10);
    SetStatusPage(s, 10);  // bar off: no live fields unless a test turns a page on
  }
  // One pass after `t` more ticks.
  void PassAfter(std::uint32_t t) {
    ticks += t;
    Watchdog(s, s, s, s, s, s);
  }

  void Record(std::uint16_t left) {
    warnings.push_back(left);
    // The hook's output polls input, and every poll runs a pass.
    if (nestedPasses) Watchdog(s, s, s, s, s, s);
  }
  std::vector<std::uint16_t> warnings;
  bool nestedPasses = false;
};

// The tick count alone: the watch slice and the readings given.
TEST(CountTicks, StartsOnFirstReadingAndSkipsMidnight) {
  WatchSlice s;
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
  s.MinuteTicks = 100;
  s.InactivityTicks = 100;
  CountTicks(s, 20);
  EXPECT_EQ(s.MinuteTicks, 100);
  EXPECT_EQ(s.InactivityTicks, 100);
  CountTicks(s, 30);
  EXPECT_EQ(s.MinuteTicks, 110);
}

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
  Watchdog(s, s, s, s, s, s);
  s.ClockFrozen = true;
  PassAfter(5 * TicksPerMinute);
  EXPECT_EQ(WordField(exitinfo::TimeLimit), 30);
  EXPECT_TRUE(warnings.empty());
}

TEST_F(WatchdogTest, FirstPassCountsNoMinuteHoweverLateTheDay) {
  ticks = 1500000;
  Watchdog(s, s, s, s, s, s);
  EXPECT_EQ(WordField(exitinfo::TimeLimit), 30);
  EXPECT_EQ(s.MinuteTicks, 0);
}

TEST_F(WatchdogTest, CountsDownWithWarningsAndEndsAtZero) {
  SetWordField(exitinfo::TimeLimit, 4);
  Watchdog(s, s, s, s, s, s);
  PassAfter(TicksPerMinute - 1);
  EXPECT_TRUE(warnings.empty());
  for (std::uint16_t left : {3, 2, 1}) {
    SCOPED_TRACE(left);
    PassAfter(left == 3 ? 1 : TicksPerMinute);
    EXPECT_EQ(WordField(exitinfo::TimeLimit), left);
    EXPECT_EQ(s.MinuteTicks, 0);
  }
  EXPECT_TRUE(Ends([&] { PassAfter(TicksPerMinute); }));
  EXPECT_EQ(warnings, (std::vector<std::uint16_t>{3, 2, 1, 0}));
  EXPECT_EQ(WordField(exitinfo::TimeLimit), 0);
  EXPECT_EQ(WordField(exitinfo::Elapsed), 14);
}

// What the watchdog tells the status bar goes through the door's events, and nothing else of
// the bar is drawn by the watchdog itself.
using testing::RecordingEvents;

TEST_F(WatchdogTest, TellsTheStatusBarThroughTheDoorsEvents) {
  RecordingEvents events;
  s.Events = &events;
  SetStatusPage(s, 1);
  const auto memory = s.Screen.Memory();
  const std::vector<std::uint8_t> before(memory.begin(), memory.end());
  ticks = 2000;
  Watchdog(s, s, s, s, s, s);
  PassAfter(TicksPerMinute);
  EXPECT_EQ(events.Told, (std::vector<std::string>{"live 2000", "page 1", "live 3092"}));
  const auto after = s.Screen.Memory();
  EXPECT_EQ(std::vector<std::uint8_t>(after.begin(), after.end()), before);
}

TEST_F(WatchdogTest, SeveralMinutesDueAtOnceAreCountedOneByOne) {
  Watchdog(s, s, s, s, s, s);
  PassAfter(3 * TicksPerMinute + 5);
  EXPECT_EQ(warnings, (std::vector<std::uint16_t>{29, 28, 27}));
  EXPECT_EQ(s.MinuteTicks, 5);
  EXPECT_EQ(WordField(exitinfo::Elapsed), 13);
}

TEST_F(WatchdogTest, NestedPassesNeverCountAMinuteTwice) {
  nestedPasses = true;
  SetWordField(exitinfo::TimeLimit, 10);
  Watchdog(s, s, s, s, s, s);
  PassAfter(4 * TicksPerMinute + 7);
  // However the nesting went, each minute was taken once, in order.
  EXPECT_EQ(warnings, (std::vector<std::uint16_t>{9, 8, 7, 6}));
  EXPECT_EQ(WordField(exitinfo::TimeLimit), 6);
  EXPECT_EQ(WordField(exitinfo::Elapsed), 14);
  EXPECT_EQ(s.MinuteTicks, 7);
}

TEST_F(WatchdogTest, NestedPassEndsTheCallOnce) {
  nestedPasses = true;
  SetWordField(exitinfo::TimeLimit, 2);
  Watchdog(s, s, s, s, s, s);
  EXPECT_TRUE(Ends([&] { PassAfter(5 * TicksPerMinute); }));
  EXPECT_EQ(warnings, (std::vector<std::uint16_t>{1, 0}));
  EXPECT_EQ(WordField(exitinfo::TimeLimit), 0);
}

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
    s.LastBiosTicks = 0;
    s.MinuteTicks = 0;
    s.TimeUp = false;  // a fresh call each row
    SetWordField(exitinfo::TimeLimit, row.Start);
    Watchdog(s, s, s, s, s, s);
    EXPECT_EQ(Ends([&] { PassAfter(TicksPerMinute); }), row.EndsAtFirstMinute);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], static_cast<std::uint16_t>(row.Start - 1));
  }
}

TEST_F(WatchdogTest, ClearedWarningHookStillEndsTheCall) {
  s.TimeWarningHook = nullptr;
  SetWordField(exitinfo::TimeLimit, 2);
  Watchdog(s, s, s, s, s, s);
  PassAfter(TicksPerMinute);
  EXPECT_EQ(WordField(exitinfo::TimeLimit), 1);
  EXPECT_TRUE(Ends([&] { PassAfter(TicksPerMinute); }));
  EXPECT_EQ(WordField(exitinfo::TimeLimit), 0);
}

TEST_F(WatchdogTest, AdjustTimeLeftStepsWithAPassEach) {
  SetWordField(exitinfo::TimeLimit, 5);
  SetWordField(exitinfo::Elapsed, 20);
  AdjustTimeLeft(s, s, s, s, s, s, 3);
  EXPECT_EQ(WordField(exitinfo::TimeLimit), 8);
  EXPECT_EQ(WordField(exitinfo::Elapsed), 17);
  // Taking all the time away does not end the call; the next counted minute does.
  AdjustTimeLeft(s, s, s, s, s, s, -8);
  EXPECT_EQ(WordField(exitinfo::TimeLimit), 0);
  EXPECT_EQ(WordField(exitinfo::Elapsed), 25);
  EXPECT_TRUE(Ends([&] { PassAfter(TicksPerMinute); }));
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0], 65535);
}

TEST_F(WatchdogTest, AdjustTimeLeftByZeroRunsNoPass) {
  AdjustTimeLeft(s, s, s, s, s, s, 0);
  EXPECT_EQ(s.LastBiosTicks, 0u);
  AdjustTimeLeft(s, s, s, s, s, s, -1);
  EXPECT_EQ(s.LastBiosTicks, ticks);
}

TEST_F(WatchdogTest, MinuteDueDuringAdjustmentIsCountedThere) {
  Watchdog(s, s, s, s, s, s);
  ticks += TicksPerMinute;
  AdjustTimeLeft(s, s, s, s, s, s, 2);  // +1, then the pass counts the due minute, +1
  EXPECT_EQ(warnings, (std::vector<std::uint16_t>{30}));
  EXPECT_EQ(WordField(exitinfo::TimeLimit), 31);
}

class LiveFieldsTest : public WatchdogTest {
 protected:
  void SetUp() override {
    WatchdogTest::SetUp();
    SetByte(s.Config.Bytes, config::StatusFore, 0x0F);
    SetByte(s.Config.Bytes, config::StatusBack, 0x01);
    SetByte(s.Config.Bytes, config::ChatFore, 0x0E);
    SetByte(s.Config.Bytes, config::ChatBack, 0x04);
    s.CurrentAttr = 0x07;
    s.ClockFrozen = true;  // no counted minute, so no full redraw of the bar
    // Marks the rows so that untouched cells are recognisable.
    for (int i = 0; i < 160; ++i) {
      s.Screen.Memory()[23 * 160 + 2 * i] = '.';
      s.Screen.Memory()[23 * 160 + 2 * i + 1] = 0x70;
    }
  }
  std::string Cells(int column, int row, int n) const {
    std::string out;
    for (int c = column; c < column + n; ++c) out.push_back(static_cast<char>(s.Screen.CharAt(c, row)));
    return out;
  }
  std::string Dots(int n) const { return std::string(n, '.'); }
};

TEST_F(LiveFieldsTest, PageOneRedrawsTimeAndChatOnlyOnChange) {
  SetStatusPage(s, 1);
  SetWordField(exitinfo::TimeLimit, 42);
  Watchdog(s, s, s, s, s, s);
  EXPECT_EQ(Cells(1, 25, 80), Dots(22) + "42 mins   " + Dots(24) + std::string(12, ' ') + Dots(12));
  EXPECT_EQ(s.Screen.AttrAt(23, 25), StatusColour(s));
  EXPECT_EQ(s.Screen.AttrAt(57, 25), StatusColour(s));
  EXPECT_EQ(s.CurrentAttr, 0x07);
  EXPECT_EQ(s.ShownTimeLeft, 42);

  s.Screen.Memory()[24 * 160 + 22 * 2] = '#';  // nothing changed: not drawn again
  Watchdog(s, s, s, s, s, s);
  EXPECT_EQ(s.Screen.CharAt(23, 25), '#');

  // WantChat alone redraws both fields.
  SetByte(s.ExitInfo.Bytes, exitinfo::WantChat, 1);
  Watchdog(s, s, s, s, s, s);
  EXPECT_EQ(Cells(23, 25, 10), "42 mins   ");
  EXPECT_EQ(Cells(57, 25, 12), "[WANTS CHAT]");
  EXPECT_EQ(s.Screen.AttrAt(57, 25), ChatColour(s));
  EXPECT_EQ(ChatColour(s) & 0x80, 0x80);
  EXPECT_EQ(s.CurrentAttr, 0x07);
}

TEST_F(LiveFieldsTest, PageOneLongTimeIsNotCut) {
  SetStatusPage(s, 1);
  SetWordField(exitinfo::TimeLimit, 60000);
  Watchdog(s, s, s, s, s, s);
  EXPECT_EQ(Cells(23, 25, 12), "60000 mins " + Dots(1));
}

TEST_F(LiveFieldsTest, PageFourClockEveryMinuteOrAfterMidnight) {
  SetStatusPage(s, 4);
  s.ClockShownAt = 0;
  ticks = 5000;
  Watchdog(s, s, s, s, s, s);
  EXPECT_EQ(s.ClockShownAt, 5000);
  const std::string clock = Cells(68, 24, 12);
  EXPECT_EQ(clock.substr(0, 6), "[Time:");
  EXPECT_EQ(clock.substr(8, 1), ":");
  EXPECT_EQ(clock.substr(11, 1), "]");
  EXPECT_EQ(s.Screen.AttrAt(68, 24), StatusColour(s));
  EXPECT_EQ(s.CurrentAttr, 0x07);

  struct Row {
    const char* Name;
    std::uint32_t At;
    bool Drawn;
  };
  const Row rows[] = {
      {"a tick later", 5001, false},
      {"exactly a minute", 5000 + 1092, false},
      {"more than a minute", 5000 + 1093, true},
      {"after midnight", 10, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    s.ClockShownAt = 5000;
    s.Screen.Memory()[23 * 160 + 67 * 2] = '#';
    ticks = row.At;
    Watchdog(s, s, s, s, s, s);
    EXPECT_EQ(s.Screen.CharAt(68, 24) == '[', row.Drawn);
    EXPECT_EQ(s.ClockShownAt, row.Drawn ? static_cast<std::int32_t>(row.At) : 5000);
  }
}

TEST_F(LiveFieldsTest, OtherPagesDrawNothing) {
  for (std::uint8_t page : {2, 3, 9, 10}) {
    SCOPED_TRACE(page);
    SetStatusPage(s, page);
    ticks += 5000;
    Watchdog(s, s, s, s, s, s);
    EXPECT_EQ(Cells(1, 24, 80), Dots(80));
    EXPECT_EQ(Cells(1, 25, 80), Dots(80));
  }
}

TEST_F(LiveFieldsTest, CountedMinuteRedrawsOnlyAShownPage) {
  struct Row {
    const char* Name;
    std::uint8_t Page;
    bool Drawn;
  };
  const Row rows[] = {
      {"page 3 is redrawn", 3, true},
      {"bar off writes nothing", 10, false},
      {"11 from the BBS draws nothing", 11, false},
      {"247 must not wrap to page 1", 247, false},
      {"255 must not wrap to page 10", 255, false},
  };
  s.ClockFrozen = false;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    for (int i = 0; i < 160; ++i) s.Screen.Memory()[23 * 160 + 2 * i] = '.';
    SetStatusPage(s, row.Page);
    s.LastBiosTicks = 0;
    s.MinuteTicks = 0;
    Watchdog(s, s, s, s, s, s);
    PassAfter(TicksPerMinute);
    EXPECT_EQ(Cells(1, 24, 80) != Dots(80), row.Drawn);
  }
}

TEST_F(WatchdogTest, DefaultTimeWarningTexts) {
  const std::string warn = GetPrompt(s, 65) + " 2 " + GetPrompt(s, 40) + "!";
  DefaultTimeWarning(s, s, s, 2);
  EXPECT_EQ(TrimRight(s.Screen.Row(1)), TrimRight(warn));
  EXPECT_EQ(s.Screen.Bells(), 1u);
  EXPECT_EQ(s.Screen.WhereY(), 2);

  for (std::uint16_t m : {4, 60, 65535}) DefaultTimeWarning(s, s, s, m);
  EXPECT_EQ(s.Screen.WhereY(), 2);

  DefaultTimeWarning(s, s, s, 0);
  EXPECT_EQ(TrimRight(s.Screen.Row(2)), TrimRight(GetPrompt(s, 64)));
  EXPECT_EQ(s.Screen.Bells(), 1u);
  EXPECT_EQ(s.Screen.WhereY(), 3);
}

}  // namespace
}  // namespace quiv
