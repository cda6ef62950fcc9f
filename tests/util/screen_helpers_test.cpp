/*
 * Checks the date and time texts, the direct writes into screen memory and the cursor position as
 * the window sees it. The write tests share a fixture that fills the screen with a known pattern,
 * calls WriteAt and compares the whole image, so a byte changed outside the wanted cells fails the
 * test as well. Rows above the screen are ignored, while a row below it raises a run-time error.
 */
#include "kit/util/screen_helpers.h"

#include <string>

#include <gtest/gtest.h>

#include "kit/util/door_edges.h"
#include "kit/util/program_end.h"
#include "platform/console.h"
#include "platform/fossil_driver.h"

namespace quiv {
namespace {

TEST(ScreenHelpers, DateAndTimeStrings) {
  platform::DateTime at;
  at.Year = 1995;
  at.Month = 3;
  at.Day = 5;
  at.Hour = 9;
  at.Minute = 5;
  at.Second = 7;
  at.Hundredths = 4;
  EXPECT_EQ(DateString(at), "03-05-95");
  EXPECT_EQ(TimeString(at, false, false), "09:05");
  EXPECT_EQ(TimeString(at, true, false), "09:05:07");
  // Each part is padded to two digits, so 4 hundredths read .04 and not .4.
  EXPECT_EQ(TimeString(at, true, true), "09:05:07.04");
  at.Year = 2000;
  // Only the last two digits of the year are shown, so 2000 gives 00.
  EXPECT_EQ(DateString(at), "03-05-00");
  DoorEdges s;
  // The edges supply the moment here and the test doesn't set it, so only the width is checked: 8
  // for MM-DD-YY and 11 for HH:MM:SS.hh.
  EXPECT_EQ(DateString(s).size(), 8u);
  EXPECT_EQ(TimeString(s, true, true).size(), 11u);
}

// The whole 4000-byte image after WriteAt; untouched cells keep their seeded pattern.
class WriteAtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto mem = s.Screen.Memory();
    // The value is cut to a byte, and neighbouring bytes differ, so text landing in the wrong
    // cells shows up in the comparison.
    for (std::size_t i = 0; i < mem.size(); ++i) mem[i] = static_cast<std::uint8_t>(i * 7 + 3);
    seeded.assign(mem.begin(), mem.end());
    s.CurrentAttr = 0x1E;
  }
  std::string Image() const {
    auto mem = s.Screen.Memory();
    return std::string(mem.begin(), mem.end());
  }
  std::string Expect(int column, int row, const std::string& text) const {
    std::string want = seeded;
    for (std::size_t i = 0; i < text.size(); ++i) {
      // A cell is a character byte and an attribute byte, 80 cells to a row of 160 bytes: column
      // 56 of row 3 starts at 480 + 112 = 592. Nothing is cut here, so the caller passes only text
      // that fits the screen.
      const std::size_t off = static_cast<std::size_t>(row) * 160 + (column + i) * 2;
      want[off] = text[i];
      want[off + 1] = static_cast<char>(0x1E);
    }
    return want;
  }
  DoorEdges s;
  std::string seeded;
};

TEST_F(WriteAtTest, CutsAtTheRowEndAndNeverLeavesTheBuffer) {
  struct Row {
    const char* Name;
    int Column, Row;
    std::string Text;
    std::string Written;  // what lands at (Column, Row)
  };
  const std::string thirty(30, 'x');
  const std::string long90 = std::string(85, 'a') + "bbbbb";
  const Row rows[] = {
      {"fits", 0, 0, "Hello", "Hello"},
      {"column 56, 30 characters: 24 written", 56, 3, thirty, std::string(24, 'x')},
      {"last cell of the screen", 79, 24, "ab", "a"},
      {"more than 80 characters", 0, 10, long90, long90.substr(0, 80)},
      {"column 80 writes nothing", 80, 5, "abc", ""},
      {"column far right writes nothing", 200, 5, "abc", ""},
      {"negative column writes nothing", -1, 5, "abc", ""},
      {"negative row writes nothing", 0, -1, "abc", ""},
      {"empty text", 10, 10, "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    // The framework calls SetUp once per test, not per table row; without this call the cells
    // written for one row would still be there for the next.
    SetUp();
    WriteAt(s, row.Column, row.Row, row.Text);
    EXPECT_EQ(Image(), row.Written.empty() ? seeded : Expect(row.Column, row.Row, row.Written));
  }
}

TEST_F(WriteAtTest, ARowBelowTheScreenIsRunTimeError255) {
  try {
    // Rows run from 0 to 24, so 25 is the first one below the screen. The image must still be the
    // seeded one after the error.
    WriteAt(s, 0, 25, "x");
    FAIL() << "no run-time error";
  } catch (const RunTimeFailure& f) {
    EXPECT_EQ(f.ErrorNumber, 255);
  }
  EXPECT_EQ(Image(), seeded);
}

TEST(ScreenHelpers, CursorIsRelativeToTheWindow) {
  DoorEdges s;
  s.Screen.Window(10, 5, 60, 20);
  s.Screen.GotoXY(3, 4);
  EXPECT_EQ(CursorColumn(s), 3);
  EXPECT_EQ(CursorRow(s), 4);
  // The window's corner counts as 1,1: column 3 in a window starting at 10 is 10 + 3 - 1 = 12, and
  // row 4 in one starting at 5 is 8.
  EXPECT_EQ(s.Screen.CursorX(), 12);
  EXPECT_EQ(s.Screen.CursorY(), 8);
}

}  // namespace
}  // namespace quiv
