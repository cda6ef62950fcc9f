/*
 * Reads message totals, user counts and group names from small files written into a temporary
 * directory tree. Missing files and files too short for one record are told apart from valid zero
 * results where the functions allow it. The fixture builds separate message, drop and system
 * directories, and the tests rely on file names being found in either case.
 */
#include "kit/text/macro_data.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "kit/bbsfiles/groups_layout.h"

namespace quiv {
namespace {

namespace fs = std::filesystem;

class MacroDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's files.
    dir = fs::temp_directory_path() / ("quiv_macro_data_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "msg");
    fs::create_directories(dir / "drop");
    fs::create_directories(dir / "sys");
    SetPString(records.Config.Span(), config::MsgBasePath, (dir / "msg").string());  // no separator
    paths.DropDir = (dir / "drop").string() + "/";
    paths.SystemDir = (dir / "sys").string() + "/";
  }
  void TearDown() override { fs::remove_all(dir); }
  void Put(const fs::path& p, const std::string& bytes) {
    // The temporary stream is closed at the end of the statement, so the file is complete before a
    // test reads it.
    std::ofstream(p, std::ios::binary) << bytes;
  }
  static std::string Group(std::string_view name) {
    GroupRecordImage img;
    // Fills every byte with a changing pattern before the name is set, so a name read from a wrong
    // offset would not pass as empty or correct.
    for (std::size_t i = 0; i < img.Size; ++i) img.Bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
    SetPString(img.Span(), grouprec::Name, name);
    return std::string(img.Bytes.begin(), img.Bytes.end());
  }
  fs::path dir;
  CallRecords records;
  CallPaths paths;
};

TEST_F(MacroDataTest, MessageTotalsFromTheFirstRecord) {
  EXPECT_FALSE(ReadMessageTotals(records).has_value());
  // Three little-endian words: 34h 12h is 1234h. The bytes after the sixth must be ignored.
  Put(dir / "msg" / "msginfo.bbs", std::string("\x01\x00\x34\x12\xFF\xFF" "more", 10));
  const auto totals = ReadMessageTotals(records);
  ASSERT_TRUE(totals.has_value());
  EXPECT_EQ(totals->Low, 1);
  EXPECT_EQ(totals->High, 0x1234);
  EXPECT_EQ(totals->Total, 0xFFFF);
}

TEST_F(MacroDataTest, ShortMessageInfoReadsAsMissing) {
  for (const std::string& bytes : {std::string(), std::string("\x01\x00\x02", 3)}) {
    SCOPED_TRACE(bytes.size());
    Put(dir / "msg" / "MSGINFO.BBS", bytes);
    EXPECT_FALSE(ReadMessageTotals(records).has_value());
  }
}

// A record is 1016 bytes and a partial one does not count: 1015 bytes give 0 and 3053 give 3. An
// empty file is a count of 0, while a missing one gives no value.
TEST_F(MacroDataTest, UserCountIsWholeRecords) {
  EXPECT_FALSE(ReadUserCount(records).has_value());
  for (const auto& [size, count] : {std::pair{0L, 0L}, {1015L, 0L}, {1016L, 1L}, {3 * 1016L + 5, 3L}}) {
    SCOPED_TRACE(size);
    Put(dir / "msg" / "USERS.BBS", std::string(static_cast<std::size_t>(size), 'u'));
    EXPECT_EQ(ReadUserCount(records), count);
  }
}

// Group numbers start at 1. Once the drop directory has the file it is used alone, without falling
// back to the system directory for a group it lacks.
TEST_F(MacroDataTest, GroupNamesFromDropDirThenSystemDir) {
  Put(dir / "sys" / "FGROUPS.RA", Group("System files") + Group("More"));
  Put(dir / "sys" / "MGROUPS.RA", Group("Echo"));
  EXPECT_EQ(ReadGroupName(paths, GroupKind::File, 2), "More");
  EXPECT_EQ(ReadGroupName(paths, GroupKind::Message, 1), "Echo");
  Put(dir / "drop" / "fgroups.ra", Group("Drop files"));
  EXPECT_EQ(ReadGroupName(paths, GroupKind::File, 1), "Drop files");
  EXPECT_EQ(ReadGroupName(paths, GroupKind::File, 2), "");  // the drop file has one record only
}

TEST_F(MacroDataTest, GroupFailuresAreEmpty) {
  EXPECT_EQ(ReadGroupName(paths, GroupKind::File, 1), "");  // no file
  Put(dir / "sys" / "FGROUPS.RA", Group("One") + Group("Two").substr(0, 100));
  EXPECT_EQ(ReadGroupName(paths, GroupKind::File, 0), "");  // no group 0
  EXPECT_EQ(ReadGroupName(paths, GroupKind::File, 2), "");  // cut-off record
  EXPECT_EQ(ReadGroupName(paths, GroupKind::File, 65535), "");
  std::string longName = Group("x");
  longName[2] = static_cast<char>(200);  // length byte beyond the field
  Put(dir / "sys" / "FGROUPS.RA", longName);
  // A stored length of 200 is cut to the field's 40 characters instead of reading into the bytes
  // behind it.
  EXPECT_EQ(ReadGroupName(paths, GroupKind::File, 1).size(), 40u);
}

}  // namespace
}  // namespace quiv
