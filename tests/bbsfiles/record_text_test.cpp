// Field tables and their text form: every field of every record type changes exactly its
// own bytes, and what dump prints, make reads back to the same bytes.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "kit/bbsfiles/record_text.h"
#include "kit/bbsfiles/record_types.h"
#include "kit/bbsfiles/sample_caller.h"
#include "test_records.h"

namespace quiv {
namespace {

using testing::Pattern;
using testing::SampleValue;

TEST(RecordText, EveryFieldChangesExactlyItsBytesAndReadsBack) {
  for (const RecordType& type : RecordTypes) {
    for (const Field& f : type.Fields) {
      SCOPED_TRACE(std::string(type.Name) + "." + std::string(f.Name));
      const auto before = Pattern(type.RecordSize);
      auto rec = before;
      ASSERT_EQ(SetFieldFromText(rec, f, SampleValue(f)), "");
      for (std::size_t i = 0; i < rec.size(); ++i) {
        const bool inside = i >= f.Offset && i < f.Offset + testing::SampleTouches(f);
        if (!inside) {
          ASSERT_EQ(rec[i], before[i]) << "offset " << i;
        }
      }
      // The printed value sets the same bytes again, in a fresh pattern image.
      auto again = before;
      ASSERT_EQ(SetFieldFromText(again, f, FormatFieldValue(rec, f)), "");
      EXPECT_EQ(again, rec);
    }
  }
}

TEST(RecordText, FindsFieldsAndTypesWithoutRegardToCase) {
  EXPECT_EQ(FindField(ExitInfoLayout, "username"), &ExitInfoLayout[3]);
  EXPECT_EQ(FindField(ExitInfoLayout, "UserNam"), nullptr);
  EXPECT_EQ(FindRecordType("exitinfo")->FileName, "EXITINFO.BBS");
  EXPECT_EQ(FindRecordType("/bbs/node1/ExitInfo.Bbs")->Name, "exitinfo");
  EXPECT_EQ(FindRecordType("C:\\RA\\userON.bbs")->Name, "useron");
  EXPECT_EQ(FindRecordType("EXITINFO.BAK"), nullptr);
}

TEST(RecordText, RefusesWhatDoesNotFitAndLeavesTheRecord) {
  struct Row {
    std::string_view Name;
    Field F;
    std::string Text;
    std::string_view WantIn;  // part of the reason
  };
  const Row rows[] = {
      {"byte too big", exitinfo::Attribute, "256", "out of range"},
      {"word negative", exitinfo::Security, "-1", "out of range"},
      {"integer too small", exitinfo::Elapsed, "-32769", "out of range"},
      {"longint too big", exitinfo::TotalCalls, "2147483648", "out of range"},
      {"not a number", exitinfo::Security, "12a", "not a number"},
      {"empty number", exitinfo::Security, "", "not a number"},
      {"huge number", exitinfo::Security, "99999999999999999999", "not a number"},
      {"string one too long", exitinfo::UserName, std::string(36, 'x'), "field holds 35"},
      {"quoted string too long", exitinfo::LastTime, "\"12:345\"", "field holds 5"},
      {"unclosed quote", exitinfo::UserName, "\"abc", "closing quote"},
      {"unknown escape", exitinfo::UserName, "\"a\\qb\"", "unknown escape"},
      {"short hex escape", exitinfo::UserName, "\"a\\x4\"", "unknown escape"},
      {"trailing backslash", exitinfo::UserName, "\"a\\\"", "lone backslash"},
      {"bytes too few", exitinfo::Flags, "01 02 03", "exactly 4"},
      {"bytes not hex", exitinfo::Flags, "01 02 03 0G", "not hex"},
      {"bool junk", exitinfo::WantChat, "maybe", "truth value"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    auto rec = Pattern(ExitInfoSize);
    const auto before = rec;
    const std::string why = SetFieldFromText(rec, row.F, row.Text);
    EXPECT_NE(why.find(row.WantIn), std::string::npos) << why;
    EXPECT_EQ(rec, before);
  }
}

// A table of named values sets the fields in order, as quivtool make does, and stops at the
// first it cannot set: the ones before it are set, the rest of the record is as it was.
TEST(RecordText, SetsATableOfNamedFieldsAndStopsAtTheFirstFault) {
  struct Row {
    std::string_view Name;
    std::vector<FieldText> Values;
    std::optional<FieldTextFault> Fault;
    std::vector<std::pair<Field, std::string>> Set;  // what the record then holds
  };
  const Row rows[] = {
      {"all set, names in any case", {{"username", "Ann"}, {"SECURITY", "7"}}, std::nullopt,
       {{exitinfo::UserName, "Ann"}, {exitinfo::Security, "7"}}},
      {"unknown field", {{"UserName", "Ann"}, {"Nonsense", "1"}, {"Security", "7"}},
       FieldTextFault{"Nonsense", ""}, {{exitinfo::UserName, "Ann"}}},
      {"value that does not fit", {{"Security", "7"}, {"attribute", "256"}, {"UserName", "Ann"}},
       FieldTextFault{"Attribute", "256 is out of range for a byte (0 to 255)"}, {{exitinfo::Security, "7"}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    auto rec = Pattern(ExitInfoSize);
    auto want = rec;
    for (const auto& [f, text] : row.Set) ASSERT_EQ(SetFieldFromText(want, f, text), "");
    const auto fault = SetFieldsFromText(rec, ExitInfoLayout, row.Values);
    ASSERT_EQ(fault.has_value(), row.Fault.has_value());
    if (fault) {
      EXPECT_EQ(fault->Name, row.Fault->Name);
      EXPECT_EQ(fault->Problem, row.Fault->Problem);
    }
    EXPECT_EQ(rec, want);
  }
}

// A value given for the sample caller replaces the sample's own: a shorter name leaves none
// of the longer one behind it; a table that does not fit is a fault, named.
TEST(SampleCaller, GivenValuesReplaceTheSamplesOwn) {
  ExitInfoImage img;
  const FieldText values[] = {{"username", "Bo"}};
  ApplySampleCaller(img.Bytes, values);
  std::vector<std::uint8_t> name(exitinfo::UserName.Size, 0);
  name[0] = 2;
  name[1] = 'B';
  name[2] = 'o';
  const auto field = GetBytes(img.Bytes, exitinfo::UserName);
  EXPECT_EQ(std::vector<std::uint8_t>(field.begin(), field.end()), name);
  EXPECT_EQ(GetPString(img.Bytes, exitinfo::Location), "Springfield");

  const FieldText bad[] = {{"Security", "70000"}};
  EXPECT_THROW(ApplySampleCaller(img.Bytes, bad), std::invalid_argument);
}

TEST(RecordText, ShowsOddBytesPlainly) {
  std::vector<std::uint8_t> rec(ExitInfoSize, 0);
  rec[exitinfo::WantChat.Offset] = 0x5A;
  EXPECT_EQ(FormatFieldValue(rec, exitinfo::WantChat), "true (0x5A)");
  rec[exitinfo::LastTime.Offset] = 200;  // length byte beyond string[5]
  for (int i = 1; i <= 5; ++i) rec[exitinfo::LastTime.Offset + i] = static_cast<std::uint8_t>('0' + i);
  EXPECT_EQ(FormatFieldValue(rec, exitinfo::LastTime), "\"12345\"  (length byte 200 beyond the field's 5)");
  SetPString(rec, exitinfo::UserName, std::string("Jos\x82 \"Q\"\\", 9));
  EXPECT_EQ(FormatFieldValue(rec, exitinfo::UserName), "\"Jos\\x82 \\\"Q\\\"\\\\\"");
  // Invisible bytes show for what they are, and the dump reads back to the same bytes.
  const std::string invisible("\xEF\xBB\xBF" "a\tb\r\n\x01\x7F", 10);
  SetPString(rec, exitinfo::UserName, invisible);
  const std::string shown = FormatFieldValue(rec, exitinfo::UserName);
  EXPECT_EQ(shown, "\"\\xEF\\xBB\\xBFa\\tb\\r\\n\\x01\\x7F\"");
  std::vector<std::uint8_t> back(ExitInfoSize, 0);
  const FieldText again[] = {{"UserName", shown}};
  EXPECT_FALSE(SetFieldsFromText(back, ExitInfoLayout, again));
  EXPECT_EQ(GetPString(back, exitinfo::UserName), invisible);
  SetWord(rec, exitinfo::Security, 65535);
  SetInteger(rec, exitinfo::Elapsed, -1);
  EXPECT_EQ(FormatFieldValue(rec, exitinfo::Security), "65535");
  EXPECT_EQ(FormatFieldValue(rec, exitinfo::Elapsed), "-1");
  EXPECT_EQ(FormatFieldValue(rec, exitinfo::Flags), "00 00 00 00");
}

}  // namespace
}  // namespace quiv
