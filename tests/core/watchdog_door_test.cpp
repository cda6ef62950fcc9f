/*
 * Runs the watchdog against a tick counter the tests set themselves and reads the result straight
 * from screen memory. The base fixture sets the caller's minutes and turns the status bar off;
 * LiveFieldsTest adds distinct colours, freezes the minute count and fills rows 24 and 25 with
 * dots, so whatever a pass draws stands out. A test picks a status page, sets the ticks, runs a
 * pass and compares cells. The warning test calls DefaultTimeWarning directly and follows the
 * cursor row and the bell count.
 */
#include "kit/input/watchdog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/clock_fixture.h"
#include "kit/res/language.h"
#include "kit/sysop/status_bar.h"
#include "kit/util/strings.h"

namespace quiv {
namespace {

// The watchdog on the assembled door: the live fields drawn through the door's events, and
// the default warning written through its output.
class DoorWatchdogTest : public testing::ClockTest {
 protected:
  void SetUp() override {
    ClockTest::SetUp();
    SetWordField(exitinfo::TimeLimit, 30);
    SetWordField(exitinfo::Elapsed, 10);
    SetStatusPage(s.Records, 10);  // bar off: no live fields unless a test turns a page on
  }
  // One pass after `t` more ticks.
  void PassAfter(std::uint32_t t) {
    // The clock moves first, so the pass already sees the new time.
    ticks += t;
    Watchdog(s.OwnKeys);
  }
};

class LiveFieldsTest : public DoorWatchdogTest {
 protected:
  void SetUp() override {
    DoorWatchdogTest::SetUp();
    SetByte(s.Records.Config.Bytes, config::StatusFore, 0x0F);
    SetByte(s.Records.Config.Bytes, config::StatusBack, 0x01);
    SetByte(s.Records.Config.Bytes, config::ChatFore, 0x0E);
    SetByte(s.Records.Config.Bytes, config::ChatBack, 0x04);
    // Differs from both the status and the chat colours, so a pass that failed to restore the
    // attribute would show.
    s.Edges.CurrentAttr = 0x07;
    s.Watch.ClockFrozen = true;  // no counted minute, so no full redraw of the bar
    // Marks the rows so that untouched cells are recognisable.
    for (int i = 0; i < 160; ++i) {
      // A cell is a character byte followed by an attribute byte, 160 bytes to a row. Offset 23 *
      // 160 is the start of row 24, and 160 cells cover rows 24 and 25.
      s.Edges.Screen.Memory()[23 * 160 + 2 * i] = '.';
      s.Edges.Screen.Memory()[23 * 160 + 2 * i + 1] = 0x70;
    }
  }
  // Columns and rows count from 1, unlike the offsets into Memory().
  std::string Cells(int column, int row, int n) const {
    std::string out;
    for (int c = column; c < column + n; ++c) out.push_back(static_cast<char>(s.Edges.Screen.CharAt(c, row)));
    return out;
  }
  std::string Dots(int n) const { return std::string(n, '.'); }
};

TEST_F(LiveFieldsTest, PageOneRedrawsTimeAndChatOnlyOnChange) {
  SetStatusPage(s.Records, 1);
  SetWordField(exitinfo::TimeLimit, 42);
  Watchdog(s.OwnKeys);
  // The 80 columns split into 22 untouched, 10 of time from column 23, 24 untouched, 12 of chat
  // field from column 57 and 12 untouched. With no chat wanted its field is blanked, not skipped.
  EXPECT_EQ(Cells(1, 25, 80), Dots(22) + "42 mins   " + Dots(24) + std::string(12, ' ') + Dots(12));
  EXPECT_EQ(s.Edges.Screen.AttrAt(23, 25), StatusColour(s.Records));
  EXPECT_EQ(s.Edges.Screen.AttrAt(57, 25), StatusColour(s.Records));
  EXPECT_EQ(s.Edges.CurrentAttr, 0x07);
  // The time shown is TimeLimit itself; the 10 elapsed minutes are not taken off.
  EXPECT_EQ(s.Status.ShownTimeLeft, 42);

  // Row 25, column 23, the first cell of the time field: a redraw would replace the mark with "4".
  s.Edges.Screen.Memory()[24 * 160 + 22 * 2] = '#';  // nothing changed: not drawn again
  Watchdog(s.OwnKeys);
  EXPECT_EQ(s.Edges.Screen.CharAt(23, 25), '#');

  // WantChat alone redraws both fields.
  SetByte(s.Records.ExitInfo.Bytes, exitinfo::WantChat, 1);
  Watchdog(s.OwnKeys);
  EXPECT_EQ(Cells(23, 25, 10), "42 mins   ");
  EXPECT_EQ(Cells(57, 25, 12), "[WANTS CHAT]");
  EXPECT_EQ(s.Edges.Screen.AttrAt(57, 25), ChatColour(s.Records));
  // The high bit of a text-mode attribute, normally blinking.
  EXPECT_EQ(ChatColour(s.Records) & 0x80, 0x80);
  EXPECT_EQ(s.Edges.CurrentAttr, 0x07);
}

TEST_F(LiveFieldsTest, PageOneLongTimeIsNotCut) {
  SetStatusPage(s.Records, 1);
  SetWordField(exitinfo::TimeLimit, 60000);
  Watchdog(s.OwnKeys);
  // The text takes 11 cells, one more than the usual 10, so the first untouched dot is in column
  // 34.
  EXPECT_EQ(Cells(23, 25, 12), "60000 mins " + Dots(1));
}

TEST_F(LiveFieldsTest, PageFourClockEveryMinuteOrAfterMidnight) {
  SetStatusPage(s.Records, 4);
  // 5000 ticks since the last drawing is more than a minute, so the first pass draws the clock.
  s.Status.ClockShownAt = 0;
  ticks = 5000;
  Watchdog(s.OwnKeys);
  EXPECT_EQ(s.Status.ClockShownAt, 5000);
  const std::string clock = Cells(68, 24, 12);
  // Only the fixed characters of "[Time:hh:mm]" are compared, as the digits depend on the time of
  // day.
  EXPECT_EQ(clock.substr(0, 6), "[Time:");
  EXPECT_EQ(clock.substr(8, 1), ":");
  EXPECT_EQ(clock.substr(11, 1), "]");
  EXPECT_EQ(s.Edges.Screen.AttrAt(68, 24), StatusColour(s.Records));
  EXPECT_EQ(s.Edges.CurrentAttr, 0x07);

  struct Row {
    const char* Name;
    std::uint32_t At;
    bool Drawn;
  };
  // The limit is strict: 6092 - 5000 = 1092 ticks is not yet enough, 1093 is. A tick count below
  // the last one shown, such as 10 after 5000, means the day has rolled over and draws at once.
  const Row rows[] = {
      {"a tick later", 5001, false},
      {"exactly a minute", 5000 + 1092, false},
      {"more than a minute", 5000 + 1093, true},
      {"after midnight", 10, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    // A drawn row moves this value, so each row starts again from 5000.
    s.Status.ClockShownAt = 5000;
    s.Edges.Screen.Memory()[23 * 160 + 67 * 2] = '#';
    ticks = row.At;
    Watchdog(s.OwnKeys);
    EXPECT_EQ(s.Edges.Screen.CharAt(68, 24) == '[', row.Drawn);
    EXPECT_EQ(s.Status.ClockShownAt, row.Drawn ? static_cast<std::int32_t>(row.At) : 5000);
  }
}

TEST_F(LiveFieldsTest, OtherPagesDrawNothing) {
  for (std::uint8_t page : {2, 3, 9, 10}) {
    SCOPED_TRACE(page);
    SetStatusPage(s.Records, page);
    // More than a minute's ticks, so a clock would be due if these pages had one.
    ticks += 5000;
    Watchdog(s.OwnKeys);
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
  // Undoes the fixture's freeze, since the redraw tested here comes from a counted minute.
  s.Watch.ClockFrozen = false;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    for (int i = 0; i < 160; ++i) s.Edges.Screen.Memory()[23 * 160 + 2 * i] = '.';
    SetStatusPage(s.Records, row.Page);
    // Clearing both counters gives each row the same start: one pass at the current tick, then one
    // a full minute later.
    s.Watch.LastBiosTicks = 0;
    s.Watch.MinuteTicks = 0;
    Watchdog(s.OwnKeys);
    PassAfter(TicksPerMinute);
    EXPECT_EQ(Cells(1, 24, 80) != Dots(80), row.Drawn);
  }
}

TEST_F(DoorWatchdogTest, DefaultTimeWarningTexts) {
  const std::string warn = GetPrompt(s.Language, 65) + " 2 " + GetPrompt(s.Language, 40) + "!";
  DefaultTimeWarning(s.Channels, s.Link, s.Language, 2);
  // Both sides are trimmed because a screen row may end in blanks.
  EXPECT_EQ(TrimRight(s.Edges.Screen.Row(1)), TrimRight(warn));
  EXPECT_EQ(s.Edges.Screen.Bells(), 1u);
  EXPECT_EQ(s.Edges.Screen.WhereY(), 2);

  // None of these minute counts writes a line, so the cursor stays on row 2.
  for (std::uint16_t m : {4, 60, 65535}) DefaultTimeWarning(s.Channels, s.Link, s.Language, m);
  EXPECT_EQ(s.Edges.Screen.WhereY(), 2);

  DefaultTimeWarning(s.Channels, s.Link, s.Language, 0);
  EXPECT_EQ(TrimRight(s.Edges.Screen.Row(2)), TrimRight(GetPrompt(s.Language, 64)));
  // Still the one bell from the two-minute warning; the message for zero minutes adds none.
  EXPECT_EQ(s.Edges.Screen.Bells(), 1u);
  EXPECT_EQ(s.Edges.Screen.WhereY(), 3);
}

}  // namespace
}  // namespace quiv
