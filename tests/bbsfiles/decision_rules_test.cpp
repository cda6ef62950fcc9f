// The byte rules of the BBS files, as tables: DORINFO1.DEF lines, the USERON.BBS match,
// the LIMITS.RA choice and its limits, the CONFIG.RA version.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "kit/bbsfiles/config_layout.h"
#include "kit/bbsfiles/dor_info.h"
#include "kit/bbsfiles/exit_info_layout.h"
#include "kit/bbsfiles/limits_choice.h"
#include "kit/bbsfiles/user_on_scan.h"
#include "feed_every_split.h"

namespace quiv {
namespace {

// The span looks into the caller's own characters and copies nothing, so the text must outlive it.
// A temporary string is fine inside a single Feed call, because it lives until that statement
// ends.
std::span<const std::uint8_t> Bytes(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

TEST(DorInfo, PortFromTheFourthLine) {
  // Longer than the reader keeps of a line, so the row built from it shows that the surplus is
  // dropped and does not become a line of its own.
  const std::string longLine(300, 'x');
  struct Row {
    std::string_view Name;
    // A string and not a view, because some rows are put together at run time and a view would be
    // left pointing at a dead temporary.
    std::string Text;
    std::optional<std::uint8_t> Want;
  };
  const Row rows[] = {
      {"COM2", "BBS\r\nSYS\r\nOP\r\nCOM2\r\n38400 BAUD,N,8,1\r\n", 2},
      {"COM0 is no port", "BBS\r\nSYS\r\nOP\r\nCOM0\r\n", 0},
      {"last line without its end", "BBS\r\nSYS\r\nOP\r\nCOM3", 3},
      {"LF line ends", "BBS\nSYS\nOP\nCOM4\n", 4},
      {"lone CR line ends", "BBS\rSYS\rOP\rCOM5\r", 5},
      {"empty lines count", "\r\n\r\n\r\nCOM6\r\n", 6},
      {"a long line is cut, not split", longLine + "\r\nSYS\r\nOP\r\nCOM7\r\n", 7},
      {"^Z after the digit", "BBS\r\nSYS\r\nOP\r\nCOM8\x1A", 8},
      {"lower case, a colon, blanks", "BBS\r\nSYS\r\nOP\r\n com9: \r\n", 9},
      {"two digits are one number", "BBS\r\nSYS\r\nOP\r\nCOM12\r\n", 12},
      {"the highest port", "BBS\r\nSYS\r\nOP\r\nCOM255\r\n", 255},
      // No number is made up from part of the line or wrapped into a byte.
      {"line 4 too short", "BBS\r\nSYS\r\nOP\r\nCOM\r\n5\r\n", std::nullopt},
      {"line 4 empty", "BBS\r\nSYS\r\nOP\r\n\r\nCOM1\r\n", std::nullopt},
      {"only three lines", "BBS\r\nSYS\r\nOP\r\n", std::nullopt},
      {"empty file", "", std::nullopt},
      {"^Z ends the text", "BBS\r\nSYS\r\nOP\r\n\x1A" "COM1\r\n", std::nullopt},
      {"a letter", "BBS\r\nSYS\r\nOP\r\nCOMA\r\n", std::nullopt},
      {"a sign", "BBS\r\nSYS\r\nOP\r\nCOM-1\r\n", std::nullopt},
      {"past a byte", "BBS\r\nSYS\r\nOP\r\nCOM256\r\n", std::nullopt},
      {"COM and a blank before the digit", "BBS\r\nSYS\r\nOP\r\nCOM 1\r\n", std::nullopt},
      {"many digits past a byte", "BBS\r\nSYS\r\nOP\r\nCOM00000000000000000001000\r\n", std::nullopt},
      // What follows the digits is no part of the port.
      {"a speed after the port", "BBS\r\nSYS\r\nOP\r\nCOM1 38400\r\n", 1},
      {"a tab and the speed after it", "BBS\r\nSYS\r\nOP\r\nCOM1\t38400 BAUD,N,8,1\r\n", 1},
      {"500 characters after COM1", "BBS\r\nSYS\r\nOP\r\nCOM1" + std::string(496, 'x') + "\r\n", 1},
      {"leading zeros", "BBS\r\nSYS\r\nOP\r\nCOM007\r\n", 7},
      {"a tab before COM", "BBS\r\nSYS\r\nOP\r\n\tCOM2\r\n", 2},
      {"after a UTF-8 byte-order mark", "\xEF\xBB\xBF" "BBS\r\nSYS\r\nOP\r\nCOM3\r\n", 3},
      {"a mark is no line of its own", "\xEF\xBB\xBF\r\nSYS\r\nOP\r\nCOM4\r\n", 4},
      {"another word", "BBS\r\nSYS\r\nOP\r\nLPT1\r\n", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(ComPortFromDorInfo(row.Text), row.Want);
    // The same text must give the same port when it arrives in pieces, for instance with a CR
    // ending one piece and its LF starting the next, which is still one line end. Each call builds
    // a fresh reader, so nothing carries over from another split.
    EXPECT_EQ(testing::FeedEverySplit(row.Text, [](const testing::Pieces& pieces) {
                DorInfoReader reader;
                for (std::string_view piece : pieces) reader.Feed(Bytes(piece));
                return reader.ComPort();
              }),
              row.Want);
  }
}

TEST(DorInfo, KeepsLinesTo255AndStopsAfterFour) {
  DorInfoReader reader;
  reader.Feed(Bytes(std::string(300, 'a') + "\r\nb\r\nc\r\nCOM1\r\n"));
  EXPECT_TRUE(reader.Done());
  EXPECT_EQ(reader.Line(1), std::string(kDropLineLimit, 'a'));
  EXPECT_EQ(reader.Line(4), "COM1");
  reader.Feed(Bytes("COM9"));  // past line 4: not read
  EXPECT_EQ(reader.Line(4), "COM1");
}

// The pattern goes in first, since it would overwrite the two fields otherwise. It gives the
// remaining bytes contents that a whole-record comparison can check.
UserOnImage UserOnRecord(std::string_view name, std::uint8_t line) {
  UserOnImage rec;
  rec.FillPattern();
  SetPString(rec.Bytes, useron::Name, name);
  SetByte(rec.Bytes, useron::Line, line);
  return rec;
}

// Records follow each other with no header or separator, so record i starts at byte i times the
// record size.
std::vector<std::uint8_t> UserOnFile(std::initializer_list<UserOnImage> recs) {
  std::vector<std::uint8_t> out;
  for (const auto& r : recs) out.insert(out.end(), r.Bytes.begin(), r.Bytes.end());
  return out;
}

TEST(UserOn, LastExactMatchWins) {
  struct Row {
    std::string_view Name;
    std::vector<std::uint8_t> File;
    std::string_view Caller;
    int WantIndex;  // -1: no match
    int WantLine;
  };
  // Two whole records and then the first 100 bytes of a third, which also names Bob. A scan that
  // took the tail for a record would answer index 2 instead of index 1.
  auto partial = UserOnFile({UserOnRecord("Ann", 1), UserOnRecord("Bob", 2)});
  partial.resize(partial.size() + 100, 0);
  std::copy_n(UserOnRecord("Bob", 9).Bytes.begin(), 100, partial.end() - 100);
  const Row rows[] = {
      {"caller in record 3 on line 4",
       UserOnFile({UserOnRecord("Ann", 1), UserOnRecord("", 2), UserOnRecord("Cy", 3), UserOnRecord("Bob", 4)}),
       "Bob", 3, 4},
      {"listed twice: the later record",
       UserOnFile({UserOnRecord("Bob", 1), UserOnRecord("Ann", 2), UserOnRecord("Bob", 5)}), "Bob", 2, 5},
      {"case counts", UserOnFile({UserOnRecord("BOB", 1), UserOnRecord("bob", 2)}), "Bob", -1, 0},
      {"a longer name is another name", UserOnFile({UserOnRecord("Bob Smith", 1)}), "Bob", -1, 0},
      {"a partial record at the end is not read", partial, "Bob", 1, 2},
      {"empty file", {}, "Bob", -1, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    const auto match = FindUserOn(row.File, row.Caller);
    // An assertion that ends the test, because the lines below read through the match. Rows that
    // rightly have none go no further than the next line.
    ASSERT_EQ(match.has_value(), row.WantIndex >= 0);
    if (!match) continue;
    EXPECT_EQ(match->Index, row.WantIndex);
    EXPECT_EQ(GetByte(match->Record.Bytes, useron::Line), row.WantLine);
    // The whole record is taken, reserved bytes included.
    EXPECT_TRUE(std::equal(match->Record.Bytes.begin(), match->Record.Bytes.end(),
                           row.File.begin() + match->Index * static_cast<long>(UserOnSize)));
  }
}

TEST(UserOn, RefreshChangesOnlyNameHandleAndCity) {
  UserOnImage rec;
  rec.FillPattern();
  const UserOnImage before = rec;
  ExitInfoImage e;
  SetPString(e.Bytes, exitinfo::UserName, "New Name");
  SetPString(e.Bytes, exitinfo::Handle, "Nick");
  // 25 characters plus the length byte fill offsets 75 to 100.
  SetPString(e.Bytes, exitinfo::Location, std::string(25, 'L'));
  RefreshUserOn(rec.Bytes, e.Bytes);
  EXPECT_EQ(GetPString(rec.Bytes, useron::Name), "New Name");
  EXPECT_EQ(GetPString(rec.Bytes, useron::Handle), "Nick");
  EXPECT_EQ(GetPString(rec.Bytes, useron::City), std::string(25, 'L'));
  for (std::size_t i = 0; i < UserOnSize; ++i) {
    // Each range is the length byte and the new text only: "New Name" takes 0 to 8, "Nick" takes
    // 36 to 40. Bytes of a field behind a shorter text, such as offset 9, are therefore expected
    // to keep their old contents.
    const bool inName = i <= 8, inHandle = i >= 36 && i <= 40, inCity = i >= 75 && i <= 100;
    if (!inName && !inHandle && !inCity) {
      ASSERT_EQ(rec.Bytes[i], before.Bytes[i]) << "offset " << i;
    }
  }
}

// As with the USERON records, the pattern is laid down before the fields, so that a record taken
// by mistake cannot pass for the zero record.
LimitsImage LimitsRecord(std::uint16_t level, std::uint16_t minutes) {
  LimitsImage rec;
  rec.FillPattern();
  SetWord(rec.Bytes, limits::Security, level);
  SetWord(rec.Bytes, limits::LTime, minutes);
  return rec;
}

std::vector<std::uint8_t> LimitsFile(std::initializer_list<LimitsImage> recs) {
  std::vector<std::uint8_t> out;
  for (const auto& r : recs) out.insert(out.end(), r.Bytes.begin(), r.Bytes.end());
  return out;
}

TEST(Limits, ChoosesTheHighestLevelNotAboveTheNewOne) {
  struct Row {
    std::string_view Name;
    std::vector<std::uint8_t> File;
    std::uint16_t NewLevel;
    std::uint16_t WantLevel;    // 0: the zero record
    std::uint16_t WantMinutes;
  };
  // A whole record for level 10, then only 40 bytes of one for level 20. For a caller of level 25
  // the cut record would be the better fit if it counted, so the answer 10 shows that it was left
  // out.
  auto partial = LimitsFile({LimitsRecord(10, 30)});
  const auto stale = LimitsRecord(20, 99);
  partial.insert(partial.end(), stale.Bytes.begin(), stale.Bytes.begin() + 40);
  // For level 25 the record for 30 is too high, and of 10 and 20 the higher wins, giving 45
  // minutes. Between equal levels the first record stays, 45 and not 99, the reverse of the USERON
  // scan where the last one wins. Level 0 doubles as the mark for "nothing found", so a record of
  // level 0 is passed over even for a caller of level 0.
  const Row rows[] = {
      {"10, 20, 30 and 25: 20", LimitsFile({LimitsRecord(10, 30), LimitsRecord(20, 45), LimitsRecord(30, 60)}), 25, 20,
       45},
      {"order in the file does not matter",
       LimitsFile({LimitsRecord(30, 60), LimitsRecord(20, 45), LimitsRecord(10, 30)}), 25, 20, 45},
      {"exact level", LimitsFile({LimitsRecord(10, 30), LimitsRecord(20, 45)}), 20, 20, 45},
      {"below every level: none", LimitsFile({LimitsRecord(10, 30), LimitsRecord(20, 45)}), 5, 0, 0},
      {"equal levels: the first", LimitsFile({LimitsRecord(20, 45), LimitsRecord(20, 99)}), 20, 20, 45},
      {"a level-0 record is never chosen", LimitsFile({LimitsRecord(0, 77)}), 0, 0, 0},
      {"a partial last record is ignored", partial, 25, 10, 30},
      {"highest possible level", LimitsFile({LimitsRecord(65535, 500), LimitsRecord(10, 30)}), 65535, 65535, 500},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    const LimitsImage chosen = ChooseLimits(row.File, row.NewLevel);
    EXPECT_EQ(GetWord(chosen.Bytes, limits::Security), row.WantLevel);
    EXPECT_EQ(GetWord(chosen.Bytes, limits::LTime), row.WantMinutes);
    if (row.WantLevel == 0) {
      // Compares every byte, so no other limit may leak out of a record that was not chosen.
      EXPECT_EQ(chosen, LimitsImage{});
    }
  }
}

TEST(Limits, MinutesLeft) {
  struct Row {
    std::string_view Name;
    std::uint16_t PerDay;
    std::int16_t Elapsed;
    std::uint16_t Want;
  };
  // The result is the allowance less the elapsed minutes, held between 1 and 65535: 50 less 50
  // gives 1, not 0, and 65535 less -100 would be 65635 and stays at 65535. The sum needs more than
  // 16 bits, or that last case would wrap to 99.
  const Row rows[] = {
      {"60 less 50", 60, 50, 10},
      {"used up", 50, 50, 1},
      {"over", 40, 50, 1},
      {"none allowed", 0, 0, 1},
      {"negative elapsed counts as less", 60, -10, 70},
      {"large allowance, negative elapsed: held at a word", 65535, -100, 65535},
      {"large allowance", 65535, 32767, 32768},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(TimeLeftFromLimits(row.PerDay, row.Elapsed), row.Want);
  }
}

TEST(Limits, DownloadLimitBySpeed) {
  LimitsImage rec;
  // Every field gets a number of its own, 1000, 1001 and so on, so reading the limit of a
  // neighbouring speed shows up as a wrong value.
  for (std::size_t i = 0; i < LimitsLayout.size(); ++i)
    SetWord(rec.Bytes, LimitsLayout[i], static_cast<std::uint16_t>(1000 + i));
  struct Row {
    std::uint16_t Baud;
    Field Want;
  };
  // Speeds match exactly and are not rounded to the nearest: 2401 falls to LOther, not to L2400,
  // and so does 110, although it is below the lowest listed speed. Zero has its own field, LLocal.
  const Row rows[] = {
      {0, limits::LLocal},       {300, limits::L300},     {1200, limits::L1200},   {2400, limits::L2400},
      {4800, limits::L4800},     {7200, limits::L7200},   {9600, limits::L9600},   {12000, limits::L12000},
      {14400, limits::L14400},   {16800, limits::L16800}, {19200, limits::L19200}, {38400, limits::LOther},
      {57600, limits::LOther},   {110, limits::LOther},   {2401, limits::LOther},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Baud);
    EXPECT_EQ(DownloadLimitForBaud(rec.Bytes, row.Baud), GetWord(rec.Bytes, row.Want));
  }
}

TEST(Limits, ApplyTouchesTimeLimitAndDownloadLimitOnly) {
  ExitInfoImage e;
  e.FillPattern();
  SetInteger(e.Bytes, exitinfo::Elapsed, 50);
  SetWord(e.Bytes, exitinfo::BaudRate, 2400);
  // Copied after Elapsed and BaudRate are set, so the expected image below differs from it in the
  // two results alone.
  const ExitInfoImage before = e;
  LimitsImage rec = LimitsRecord(20, 60);
  SetWord(rec.Bytes, limits::L2400, 321);
  ApplyLimitsRecord(e.Bytes, rec.Bytes);
  // 60 minutes allowed less 50 elapsed.
  EXPECT_EQ(GetWord(e.Bytes, exitinfo::TimeLimit), 10);
  EXPECT_EQ(GetWord(e.Bytes, exitinfo::DownloadLimit), 321);
  ExitInfoImage expected = before;
  SetWord(expected.Bytes, exitinfo::TimeLimit, 10);
  SetWord(expected.Bytes, exitinfo::DownloadLimit, 321);
  // Comparing whole images proves the "only" in the test's name: the record's level 20, for one,
  // is not carried over to the caller.
  EXPECT_EQ(e, expected);
}

TEST(ConfigVersion, TwoPointZeroOrLater) {
  struct Row {
    std::uint16_t Version;
    bool Want;
  };
  // The version is compared as one word against 0x0200, with no upper bound: 0x01FF is the last
  // value refused and 0xFFFF still passes.
  const Row rows[] = {{0x0000, false}, {0x0100, false}, {0x01FF, false},
                      {0x0200, true},  {0x0250, true},  {0xFFFF, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Version);
    ConfigImage c;
    SetWord(c.Bytes, config::VersionID, row.Version);
    EXPECT_EQ(ConfigVersionSupported(c.Bytes), row.Want);
  }
}

}  // namespace
}  // namespace quiv
