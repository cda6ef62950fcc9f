/*
 * Pins down when a caller may page the sysop. The plain tests hand mode, hours and time straight
 * to PagingAllowedFor, and lines of text to ParsePagingMode. The PageStatFile tests go through
 * PageStat.RA in a scratch directory: SetPagingStatus writes it, GetPagingStatus reads it back,
 * and PagingAllowedAt joins the mode found there with the hours in the config record and the time
 * it is given.
 */
#include "kit/sysop/paging.h"

#include <gtest/gtest.h>

#include <string>

#include "kit/util/program_end.h"
#include "sysop_fixture.h"

namespace quiv {
namespace {

using sysoptest::ReadFile;
using sysoptest::WriteFile;

// 08:00-22:00 allows 08:01 to 21:59. A start later than the stop runs over midnight: 22:00-06:00
// allows 23:00 and 05:00 but not 12:00. Equal ends shut out just that one minute, so 00:00-00:00
// refuses 00:00 and allows 00:01.
TEST(Paging, ByHoursExcludesBothEnds) {
  struct Row {
    const char* Start;
    const char* Stop;
    const char* Now;
    bool Want;
  };
  const Row rows[] = {
      {"08:00", "22:00", "08:01", true},  {"08:00", "22:00", "21:59", true},
      {"08:00", "22:00", "08:00", false}, {"08:00", "22:00", "22:00", false},
      {"08:00", "22:00", "23:30", false}, {"08:00", "22:00", "07:59", false},
      {"22:00", "06:00", "23:00", true},  {"22:00", "06:00", "05:00", true},
      {"22:00", "06:00", "12:00", false}, {"22:00", "06:00", "22:00", false},
      {"22:00", "06:00", "06:00", false}, {"00:00", "00:00", "00:00", false},
      {"00:00", "00:00", "00:01", true},  {"00:00", "00:00", "23:59", true},
      {"", "", "12:00", true},  // empty hours: the shorter string comes first
      {"", "", "", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.Start) + "-" + row.Stop + " at " + row.Now);
    EXPECT_EQ(PagingAllowedFor(kPagingByHours, row.Start, row.Stop, row.Now), row.Want);
  }
}

TEST(Paging, ModesOffAndOnIgnoreTheHoursAndOthersFollowThem) {
  for (const char* now : {"08:00", "12:00", "23:30"}) {
    SCOPED_TRACE(now);
    EXPECT_FALSE(PagingAllowedFor(kPagingOff, "08:00", "22:00", now));
    EXPECT_TRUE(PagingAllowedFor(kPagingOn, "08:00", "22:00", now));
    // Compared with the hours mode, not with a fixed answer, because the answer differs by time:
    // 12:00 is allowed, 08:00 and 23:30 are not.
    for (std::uint8_t odd : {0, 4, 99, 255})
      EXPECT_EQ(PagingAllowedFor(odd, "08:00", "22:00", now),
                PagingAllowedFor(kPagingByHours, "08:00", "22:00", now));
  }
}

// The mode is the low byte of the number: 259 - 256 = 3, and both -1 and 2147483647 give 255. Text
// that is not wholly one number, or is too big like 99999999999, falls back to 1, while a plain 0
// stays 0.
TEST(Paging, ParseMode) {
  struct Row {
    const char* Line;
    int Want;
  };
  const Row rows[] = {
      {"1", 1},     {"2", 2},        {"3", 3},          {" 3 ", 3},   {"+2", 2},
      {"259", 3},   {"-1", 255},     {"0", 0},          {"", 1},      {"x", 1},
      {"3x", 1},    {"2 3", 1},      {"99999999999", 1}, {"-", 1},     {"2147483647", 255},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Line);
    EXPECT_EQ(ParsePagingMode(row.Line), row.Want);
  }
}

class PageStatFile : public ::testing::Test {
 protected:
  void SetUp() override { sysoptest::MakeCaller(paths, mode, records, dir.Dir()); }
  std::string Path() const { return dir / "PageStat.RA"; }
  sysoptest::ScratchDir dir;
  CallPaths paths;
  CallMode mode;
  CallRecords records;
};

TEST_F(PageStatFile, ReadsWhatIsThereAndOneOtherwise) {
  struct Row {
    const char* Name;
    std::string Bytes;
    int Want;
  };
  // The explicit length 11 keeps the garbage row's leading NUL, which would otherwise end the
  // string. The ^Z and byte-order-mark literals are split so that the 3 is not swallowed by the
  // hex escape before it.
  const Row rows[] = {
      {"mode 2", "2\r\n", 2},
      {"mode 3 without line end", "3", 3},
      {"only the first line counts", "3\r\n2\r\n", 3},
      {"unix line end", "2\n", 2},
      {"empty file", "", 1},
      {"garbage", std::string("\x00\xFF\x7F\x01garbage", 11), 1},
      {"a long first line", std::string(300, '2'), 1},
      {"ends at ^Z", "2\x1A" "3", 2},
      {"after a UTF-8 byte-order mark", "\xEF\xBB\xBF" "3\r\n", 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    WriteFile(Path(), row.Bytes);
    EXPECT_EQ(GetPagingStatus(paths), row.Want);
  }
  std::filesystem::remove(Path());
  EXPECT_EQ(GetPagingStatus(paths), 1);
}

TEST_F(PageStatFile, SetWritesTheModeAndALineBreak) {
  WriteFile(Path(), "1\r\nold junk that must go\r\n");
  SetPagingStatus(paths, 3);
  EXPECT_EQ(ReadFile(Path()), "3\r\n");
  EXPECT_EQ(GetPagingStatus(paths), 3);
}

TEST_F(PageStatFile, PagingAllowedReadsTheFileAtEveryCall) {
  platform::DateTime noon = sysoptest::FixedNow();
  noon.Hour = 23;  // outside 08:00-22:00
  EXPECT_FALSE(PagingAllowedAt(paths, records, noon));
  SetPagingStatus(paths, kPagingOn);
  EXPECT_TRUE(PagingAllowedAt(paths, records, noon));
  SetPagingStatus(paths, kPagingOff);
  noon.Hour = 12;
  EXPECT_FALSE(PagingAllowedAt(paths, records, noon));
  WriteFile(Path(), "7\r\n");
  EXPECT_TRUE(PagingAllowedAt(paths, records, noon)) << "an unknown mode follows the hours";
}

// Slot 0 of the config hours goes with DayOfWeek 0. Noon would pass under 08:00-22:00, so its
// refusal shows that this slot's 10:00-11:00 decides.
TEST_F(PageStatFile, TheHoursOfTodaysWeekday) {
  SetPString(records.Config.Bytes, config::PageStart(0), "10:00");
  SetPString(records.Config.Bytes, config::PageEnd(0), "11:00");
  platform::DateTime sunday = sysoptest::FixedNow();
  sunday.DayOfWeek = 0;
  sunday.Hour = 12;
  sunday.Minute = 0;
  EXPECT_FALSE(PagingAllowedAt(paths, records, sunday));
  sunday.Hour = 10;
  sunday.Minute = 30;
  EXPECT_TRUE(PagingAllowedAt(paths, records, sunday));
}

// A mode that cannot be stored must not be lost silently: the directory does not exist, so the
// write throws.
TEST_F(PageStatFile, AFailedWriteIsARunTimeError) {
  paths.SystemDir = dir / "no-such-dir/";
  EXPECT_THROW(SetPagingStatus(paths, 2), RunTimeFailure);
}

}  // namespace
}  // namespace quiv
