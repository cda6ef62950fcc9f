/*
 * Checks the texts made from dates and from flag bytes. FormatDate takes a month-day-year text and
 * a layout number, where 0 passes the choice to the DateFormat byte in ExitInfo. The layout with
 * month names takes them from prompts 384 to 395, so one test opens a real .RAL file and puts it
 * into the LanguageSlice by hand. The others run without a language file and get the built-in
 * names.
 */
#include "kit/bbsfiles/call_slices.h"

#include <gtest/gtest.h>

#include "kit/res/formatting.h"
#include "kit/res/language.h"
#include "kit/res/ral_file.h"
#include "kit/res/res_slices.h"
#include "platform/dos_file.h"
#include "res_fixture.h"

namespace quiv {
namespace {

TEST(FormatDate, LayoutsAndInvalidDates) {
  CallRecords records;
  const LanguageSlice language;
  // The caller's layout is 2, which differs from the fallback to the month name, so the row with
  // layout 0 shows which of them was used.
  SetByte(records.ExitInfo.Bytes, exitinfo::DateFormat, 2);
  struct Row {
    const char* Date;
    std::uint8_t Layout;
    std::string Want;
  };
  // Month, day and year are read from fixed places, so "1-2-95" is invalid: its month would be
  // "1-". A space in front of a digit is accepted. Layouts 1 to 3 and the word Invalid are filled
  // up to nine characters, the length of 31-Dec-95. An unknown layout such as 9 gives the month
  // name.
  const Row rows[] = {
      {"12-31-95", 1, "31-12-95 "},
      {"12-31-95", 2, "12-31-95 "},
      {"12-31-95", 3, "95-12-31 "},
      {"12-31-95", 4, "31-Dec-95"},
      {"01-01-00", 4, "01-Jan-00"},  // first day of a year
      {"12-31-99", 3, "99-12-31 "},  // last day of a year
      {"02-29-96", 1, "29-02-96 "},  // leap day
      {"02-29-96", 4, "29-Feb-96"},
      {"02-31-95", 4, "31-Feb-95"},  // days are checked against 31 only
      {"12/31/95", 4, "31/Dec/95"},  // the second separator stands either side
      {"12/31/95", 1, "31-12-95 "},  // layouts 1 to 3 always use '-'
      {"12-31-95", 0, "12-31-95 "},  // the caller's own layout (2)
      {"12-31-95", 9, "31-Dec-95"},
      {"12-31-95 and more", 2, "12-31-95 "},
      {"01-02-xx", 2, "01-02-xx "},  // a year that is not a number counts as 0
      {" 1- 2-95", 2, " 1- 2-95 "},
      {"13-01-95", 1, "Invalid  "},
      {"00-10-95", 1, "Invalid  "},
      {"01-32-95", 1, "Invalid  "},
      {"01-00-95", 4, "Invalid  "},
      {"-1-01-95", 4, "Invalid  "},
      {"1-2-95", 4, "Invalid  "},
      {"", 4, "Invalid  "},
      {"12-31", 4, "31Dec"},  // a missing year counts as 0, and adds nothing
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.Date) + " layout " + std::to_string(row.Layout));
    EXPECT_EQ(FormatDate(language, records, row.Date, row.Layout), row.Want);
  }
}

TEST(FormatDate, CallerLayoutOutOfRangeMeansDayMonthName) {
  // A 0 in the caller's own field cannot point to the caller's layout again, so it ends at the
  // month name like 7 and 255.
  for (std::uint8_t callerLayout : {0, 7, 255}) {
    SCOPED_TRACE(callerLayout);
    CallRecords records;
    const LanguageSlice language;
    SetByte(records.ExitInfo.Bytes, exitinfo::DateFormat, callerLayout);
    EXPECT_EQ(FormatDate(language, records, "06-15-26", 0), "15-Jun-26");
  }
}

TEST(FormatDate, MonthNamesComeFromTheLanguageAndAreNeverCut) {
  restest::ScratchDir dir;
  // Prompts are numbered from 1 and the vector from 0, hence the - 1 below. All entries start
  // empty, and 395 of them are needed to reach December.
  std::vector<RalEntry> prompts(395, RalEntry{0, ""});
  prompts[384 - 1] = {0, "Januar"};
  prompts[395 - 1] = {0, "Dezember"};
  prompts[386 - 1] = {14, "Mrz"};  // a coloured month keeps its name only
  restest::WriteFile(dir / "GERMAN.RAL", EncodeRalFile(prompts).value());
  const CallRecords records;
  LanguageSlice language;
  language.RalFile = std::make_unique<platform::DosFile>(
      platform::DosFile::Open(dir / "GERMAN.RAL", platform::Access::Read, platform::Share::DenyWrite));
  ASSERT_TRUE(language.RalFile->IsOpen());
  // GetPrompt goes to the file only for numbers up to this count. With less than 395, December
  // would come from the built-in texts.
  language.PromptCount = 395;
  // This result has 12 characters, so the nine of the other layouts are no limit here.
  EXPECT_EQ(FormatDate(language, records, "01-05-26", 4), "05-Januar-26");
  EXPECT_EQ(FormatDate(language, records, "12-24-26", 4), "24-Dezember-26");
  EXPECT_EQ(FormatDate(language, records, "02-05-26", 4), "05-Feb-26");  // empty in the file: built-in
  EXPECT_EQ(FormatDate(language, records, "03-05-26", 4), "05-Mrz-26");
  // The same prompt read through GetPrompt has its colour code in front, which FormatDate has to
  // leave out of the date.
  EXPECT_EQ(GetPrompt(language, 386), "`A14:Mrz");
  CloseLanguage(language);
}

TEST(FlagString, EightCharactersFlagOneFirst) {
  struct Row {
    std::uint8_t Flags;
    const char* Want;
  };
  // Bit 0 is the first character: 0x05 has bits 0 and 2 set and gives X-X-----.
  const Row rows[] = {
      {0x00, "--------"}, {0x01, "X-------"}, {0x05, "X-X-----"},
      {0x80, "-------X"}, {0xFF, "XXXXXXXX"}, {0x7E, "-XXXXXX-"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Flags);
    EXPECT_EQ(FlagString(row.Flags), row.Want);
  }
}

}  // namespace
}  // namespace quiv
