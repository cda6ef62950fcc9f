/*
 * Checks how a log line is laid out, which path the log gets, and what happens to the log and the
 * UserDoes files when the disk refuses them. Tables cover LogLine, LogFileFor and LogOverrideFor,
 * and the fixtures then go through WriteLogAt, SetActivity and ClearActivity to real files in a
 * scratch directory. The settings travel in the Config bytes, the node number, the LogSlice and
 * the CallPaths, so a test fills those first, makes the call and then looks at the disk.
 */
#include "kit/bbsfiles/call_slices.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "kit/hostmode/host_slice.h"
#include "kit/res/door_log.h"
#include "kit/res/log_line.h"
#include "kit/res/res_slices.h"
#include "kit/util/door_edges.h"
#include "platform/console.h"
#include "platform/dos_file.h"
#include "platform/fossil_driver.h"
#include "res_fixture.h"

namespace quiv {
namespace {

using restest::ReadFile;
using restest::ScratchDir;
using restest::WriteFile;

// The node number is padded to two digits but not cut, so 1 gives RA01 and 123 gives RA123. Style
// 0 carries date and node, while styles 1 and 255 leave both out and put two spaces after the
// time.
TEST(LogLine, BothStylesByteForByte) {
  struct Row {
    const char* Name;
    std::uint8_t Style;
    std::uint8_t Node;
    std::string Want;
  };
  const Row rows[] = {
      {"style 0, node 1", 0, 1, "> 21-Dec 10:57:33 RA01 Carrier lost.\r\n"},
      {"style 0, node 7", 0, 7, "> 21-Dec 10:57:33 RA07 Carrier lost.\r\n"},
      {"style 0, node 123", 0, 123, "> 21-Dec 10:57:33 RA123 Carrier lost.\r\n"},
      {"style 1", 1, 1, "> 10:57:33  Carrier lost.\r\n"},
      {"style 255", 255, 9, "> 10:57:33  Carrier lost.\r\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(LogLine(row.Style, "21-Dec", "10:57:33", row.Node, "Carrier lost."), row.Want);
  }
  // The limit of 255 characters holds for the message alone. The prefix and the line end come on
  // top of it.
  EXPECT_EQ(LogLine(1, "", "00:00:00", 1, std::string(300, 'm')),
            "> 00:00:00  " + std::string(255, 'm') + "\r\n");
}

TEST(LogLine, ALineEndInTheMessageStaysInsideItsLine) {
  // CR and LF in a message are written as a backslash and a letter. Otherwise the text after them
  // would stand in the log as an entry of its own.
  EXPECT_EQ(LogLine(0, "21-Dec", "10:57:33", 1, "Ann: hi\r\n> 21-Dec 10:57:34 RA01 Sysop chat ends"),
            "> 21-Dec 10:57:33 RA01 Ann: hi\\r\\n> 21-Dec 10:57:34 RA01 Sysop chat ends\r\n");
  // Only the line ends are rewritten: the tab and the upper-half byte go through as they are.
  EXPECT_EQ(LogLine(1, "", "00:00:00", 1, "a\nb\rc\tCP437 \x8E"), "> 00:00:00  a\\nb\\rc\tCP437 \x8E\r\n");
}

TEST(LogFileFor, UpperCaseThenFirstNodeMark) {
  struct Row {
    const char* Name;
    std::uint8_t Node;
    const char* Want;
  };
  const Row rows[] = {
      {"C:\\RA\\RA*N.LOG", 2, "C:\\RA\\RA2.LOG"},
      {"C:\\RA\\RA*N.LOG", 12, "C:\\RA\\RA12.LOG"},
      {"c:\\ra\\ra*n.log", 3, "C:\\RA\\RA3.LOG"},
      {"/bbs/*n/node*N.log", 4, "/BBS/4/NODE*N.LOG"},
      {"quiv.log", 1, "QUIV.LOG"},
      {"", 1, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(LogFileFor(row.Name, row.Node), row.Want);
  }
}

// Log names are upper-cased; a drive letter keeps the scratch directory's own spelling.
struct LogFixture : ::testing::Test {
  ScratchDir dir;
  LogSlice log;
  DoorEdges edges;
  CallPaths paths;
  CallMode mode;
  CallRecords records;
  HostSlice host;
  LanguageSlice language;
  // The variable belongs to the whole process, so the destructor takes it away again, and does so
  // before the scratch directory's own destructor runs.
  LogFixture() { ::setenv("QUIV_DRIVE_Q", dir.Dir().c_str(), 1); }
  ~LogFixture() override { ::unsetenv("QUIV_DRIVE_Q"); }
  void SetLogName(const std::string& name) { SetPString(records.Config.Bytes, config::LogFileName, name); }
};

TEST_F(LogFixture, CreatesThenAppendsWithNodeSubstitution) {
  mode.NodeNumber = 7;
  SetLogName("q:\\ra*n.log");
  // The date comes in as month-day-year and the line shows 21-Dec, without the year. This call
  // makes the file, and the next one must add to it.
  WriteLogAt(log, edges, mode, records, host, language, "Carrier lost.", "12-21-26", "10:57:33");
  WriteLogAt(log, edges, mode, records, host, language, "Keyboard inactivity timeout. User disconnected.", "01-01-27",
             "00:00:01");
  EXPECT_EQ(ReadFile(dir / "RA7.LOG"),
            "> 21-Dec 10:57:33 RA07 Carrier lost.\r\n"
            "> 01-Jan 00:00:01 RA07 Keyboard inactivity timeout. User disconnected.\r\n");
}

TEST_F(LogFixture, ExistingLogKeepsItsLinesInTheOtherStyle) {
  WriteFile(dir / "QUIV.LOG", std::string("+ 21 Dec 10:00:00 BBS  line of the BBS\r\n"));
  SetLogName("Q:\\QUIV.LOG");
  // The style affects only new lines. What the file already holds stays byte for byte.
  SetByte(records.Config.Bytes, config::LogStyle, 1);
  WriteLogAt(log, edges, mode, records, host, language, "User disconnected after lockout message.", "12-21-26",
             "10:57:33");
  EXPECT_EQ(ReadFile(dir / "QUIV.LOG"),
            "+ 21 Dec 10:00:00 BBS  line of the BBS\r\n"
            "> 10:57:33  User disconnected after lockout message.\r\n");
}

TEST_F(LogFixture, WholePresetPathWinsOnlyWhileTheFieldHoldsItsStart) {
  // 70 letters bring the whole path to 82 characters, more than the 60 that the config field can
  // hold.
  const std::string longName(70, 'D');
  std::filesystem::create_directory(dir / longName);
  log.LogPath = "Q:\\" + longName + "\\QUIV.LOG";
  SetLogName(log.LogPath);  // the field keeps its first 60 characters
  ASSERT_EQ(GetPString(records.Config.Bytes, config::LogFileName).size(), 60u);
  // The field's 60 characters are the start of LogPath, so the whole path is used. The node number
  // was never set here and counts as 1.
  EXPECT_EQ(LogFilePath(log, mode, records), LogFileFor(log.LogPath, 1));
  WriteLogAt(log, edges, mode, records, host, language, "x", "12-21-26", "10:57:33");
  EXPECT_EQ(ReadFile(dir / (longName + "/QUIV.LOG")), "> 21-Dec 10:57:33 RA01 x\r\n");

  // The field no longer matches the start of LogPath, so its own name is used although LogPath is
  // still set.
  SetLogName("Q:\\RA.LOG");  // CONFIG.RA named its own log
  EXPECT_EQ(LogFilePath(log, mode, records), "Q:\\RA.LOG");
}

// QUIV_LOG is the sysop's own Linux path: it beats CONFIG.RA's name and keeps its case.
TEST_F(LogFixture, TheSysopsLogPathWinsAsWritten) {
  const struct {
    const char* Path;
    std::uint8_t Node;
    const char* Want;
  } rows[] = {
      {"/var/log/velto/node*N.log", 12, "/var/log/velto/node12.log"},
      {"/var/log/velto/node*n.log", 3, "/var/log/velto/node3.log"},
      {"/srv/*x/*N-*N.log", 4, "/srv/*x/4-*N.log"},
      {"velto.log", 1, "velto.log"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Path);
    EXPECT_EQ(LogOverrideFor(row.Path, row.Node), row.Want);
  }
  SetLogName("Q:\\RA.LOG");
  mode.NodeNumber = 2;
  // Dir() ends in a separator, so the file name can follow it directly.
  log.LogOverride = dir.Dir() + "logs-*N.txt";
  WriteLogAt(log, edges, mode, records, host, language, "Carrier lost.", "12-21-26", "10:57:33");
  EXPECT_EQ(ReadFile(dir / "logs-2.txt"), "> 21-Dec 10:57:33 RA02 Carrier lost.\r\n");
  // The override replaces the configured log; the line does not go to both.
  EXPECT_FALSE(std::filesystem::exists(dir / "RA.LOG"));
}

TEST_F(LogFixture, UnwritableLogLosesTheLineAndNothingElse) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes anywhere";
  WriteFile(dir / "RO.LOG", std::string("kept\r\n"));
  // permissions() replaces the whole mode by default, so the owner can read the file and nobody
  // has a write bit.
  std::filesystem::permissions(dir / "RO.LOG", std::filesystem::perms::owner_read);
  SetLogName("Q:\\RO.LOG");
  // The call must come back normally, since an exception that escaped would fail the test.
  WriteLogAt(log, edges, mode, records, host, language, "lost", "12-21-26", "10:57:33");
  EXPECT_EQ(ReadFile(dir / "RO.LOG"), "kept\r\n");
}

TEST_F(LogFixture, LogThatCannotBeCreatedIsSkipped) {
  SetLogName("Q:\\MISSING\\DIR.LOG");
  WriteLogAt(log, edges, mode, records, host, language, "lost", "12-21-26", "10:57:33");
  // A missing directory is not made for the log's sake.
  EXPECT_FALSE(std::filesystem::exists(dir / "MISSING"));

  SetLogName("");
  WriteLogAt(log, edges, mode, records, host, language, "lost", "12-21-26",
             "10:57:33");  // no name, no file, no failure
}

// A full disk loses that line only: no error is left behind for the next one.
TEST_F(LogFixture, FullDiskLosesTheLineAndTheNextIsWritten) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP();
  // On Linux this device can be opened but refuses each write for lack of space, so the failure
  // belongs to the write and not to the open.
  SetLogName("/dev/full");
  WriteLogAt(log, edges, mode, records, host, language, "lost", "12-21-26", "10:57:33");
  SetLogName("Q:\\NEXT.LOG");
  // The same LogSlice is used again, so an error kept in it from the first call would cost this
  // line too.
  WriteLogAt(log, edges, mode, records, host, language, "kept", "12-21-26", "10:57:34");
  EXPECT_EQ(ReadFile(dir / "NEXT.LOG"), "> 21-Dec 10:57:34 RA01 kept\r\n");
}

// Sets up a node of a multi-line system, since SetActivity writes nothing while the MultiLine byte
// is zero.
struct ActivityFixture : LogFixture {
  void SetUp() override {
    paths.SystemDir = dir.Dir();
    mode.NodeNumber = 3;
    SetByte(records.Config.Bytes, config::MultiLine, 1);
  }
};

TEST_F(ActivityFixture, WrittenCutTo70AndDeleted) {
  // The b's start at character 71, so a cut in the wrong place puts one into the file or loses an
  // a.
  const std::string text80 = std::string(70, 'a') + std::string(10, 'b');
  SetActivity(log, paths, mode, records, text80);
  EXPECT_EQ(ReadFile(dir / "UserDoes.3"), std::string(70, 'a') + "\r\n");
  // The new text is shorter than the old one, so a write without truncation would leave a's behind
  // it.
  SetActivity(log, paths, mode, records, "Playing a door");  // truncates the old text
  EXPECT_EQ(ReadFile(dir / "UserDoes.3"), "Playing a door\r\n");
  ClearActivity(log, paths, mode, records);
  EXPECT_FALSE(std::filesystem::exists(dir / "UserDoes.3"));
  ClearActivity(log, paths, mode, records);  // already gone: ignored
}

TEST_F(ActivityFixture, SemaphoreDirectoryWinsOverSystemDir) {
  ScratchDir sem;
  std::string semDir = sem.Dir();
  // SetActivity has to add the separator itself, or the file would land beside the directory under
  // a joined name.
  semDir.pop_back();  // given without its separator
  SetPString(records.Config.Bytes, config::SemPath, semDir);
  // The node number is the file's extension, without padding or a cut to one digit.
  mode.NodeNumber = 12;
  SetActivity(log, paths, mode, records, "x");
  EXPECT_EQ(ReadFile(sem / "UserDoes.12"), "x\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "UserDoes.12"));
}

TEST_F(ActivityFixture, SingleNodeWritesNothingButStillDeletes) {
  // The switch stops the writing but not the deleting, so a file left from earlier does not stay
  // behind.
  SetByte(records.Config.Bytes, config::MultiLine, 0);
  WriteFile(dir / "UserDoes.3", std::string("stale\r\n"));
  SetActivity(log, paths, mode, records, "new");
  EXPECT_EQ(ReadFile(dir / "UserDoes.3"), "stale\r\n");
  ClearActivity(log, paths, mode, records);
  EXPECT_FALSE(std::filesystem::exists(dir / "UserDoes.3"));
}

TEST_F(ActivityFixture, UnwritableDirectoryIsIgnored) {
  paths.SystemDir = dir.Dir() + "nowhere/";
  // Both calls must return normally, and neither may make the missing directory.
  SetActivity(log, paths, mode, records, "x");
  ClearActivity(log, paths, mode, records);
  EXPECT_FALSE(std::filesystem::exists(dir / "nowhere"));
}

}  // namespace
}  // namespace quiv
