// The file edges: EXITINFO.BBS, CONFIG.RA and MODEM.RA, DORINFO1.DEF and USERON.BBS,
// LIMITS.RA read and written in a scratch node, with the messages the sysop sees.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "kit/bbsfiles/bbs_files.h"
#include "kit/bbsfiles/limits_layout.h"
#include "kit/bbsfiles/record_text.h"
#include "kit/util/program_end.h"
#include "platform/dos_file.h"
#include "support/fake_clock.h"
#include "support/recording_events.h"
#include "test_records.h"

namespace quiv {
namespace {

namespace fs = std::filesystem;
using testing::Pattern;

using Bytes = std::vector<std::uint8_t>;

// Opening for output truncates, so a second Put on the same path replaces the whole file.
// UpdateUserOnDoesNotRecreateAVanishedSlot needs that to shrink USERON.BBS.
void Put(const fs::path& p, const Bytes& bytes) {
  std::ofstream out(p, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
void Put(const fs::path& p, std::string_view text) { Put(p, Bytes(text.begin(), text.end())); }
// A file that can't be opened comes back as empty bytes, so a missing file shows up in the
// caller's size check or comparison, not here.
Bytes Get(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Gives each test a scratch tree with separate drop and system directories, so a test can tell
// which of the two a file was taken from. GoogleTest builds a new fixture object per test, so
// paths, mode, records and notices start afresh. The working directory and RA belong to the whole
// process and have to be put back in TearDown.
class BbsFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the unique name over the X's, so this has to be a writable array and not a
    // pointer to the literal.
    char tmpl[] = "/tmp/quiv-bbsfiles-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    drop_ = root_ / "node";
    system_ = root_ / "system";
    fs::create_directories(drop_);
    fs::create_directories(system_);
    oldCwd_ = fs::current_path();
    // DetectBbs also looks in the current directory. Standing in the empty drop directory keeps a
    // stray CONFIG.RA where the tests were started from being found.
    fs::current_path(drop_);
    // Copied into a string because the pointer from getenv may not outlive the unsetenv that
    // follows. An RA set on the developer's machine would otherwise steer DetectBbs to a real
    // system.
    if (const char* ra = getenv("RA")) oldRa_ = ra;
    unsetenv("RA");
    paths.StartDir = drop_.string();
    // DropDir and SystemDir end in a slash because file names are appended to them directly, as
    // ExitInfoPath does below.
    paths.DropDir = drop_.string() + "/";
    paths.SystemDir = system_.string() + "/";
    paths.ExitInfoPath = paths.DropDir + "EXITINFO.BBS";
  }
  void TearDown() override {
    // Leave the scratch tree before it is removed, or the process would be left standing in a
    // deleted directory.
    fs::current_path(oldCwd_);
    // The optional keeps an RA that was unset apart from one that was set but empty.
    if (oldRa_) setenv("RA", oldRa_->c_str(), 1);
    else unsetenv("RA");
    fs::remove_all(root_);
  }

  // What the sysop and the caller were told through the door's output: the notices in order,
  // each line with its end.
  std::string Shown() const {
    std::string out;
    for (const std::string& told : events.Told) {
      // rfind with position 0 matches only at the start. "line A", "text B", "failure C" give
      // "A\nB": a failure entry is meant for the log and is left out.
      if (told.rfind("line ", 0) == 0) out += told.substr(5) + "\n";
      if (told.rfind("text ", 0) == 0) out += told.substr(5);
    }
    return out;
  }
  // Runs f and gives the exit code it ended the program with, nullopt if it returned.
  template <typename F>
  static std::optional<int> Ends(F f) {
    // The program's end is an exception here, so the test process survives it. Any other exception
    // passes through and fails the test. The halts tested below end with code 0, which is why a
    // plain return needs nullopt to be told apart.
    try {
      f();
    } catch (const ProgramEnd& e) {
      return e.Code;
    }
    return std::nullopt;
  }

  // The calls under test work on these in place: ReadExitInfo fills records and mode, DetectBbs
  // also rewrites paths. A later call in the same test therefore sees what an earlier one left.
  CallPaths paths;
  CallMode mode;
  CallRecords records;
  EndState end;
  testing::FakeClock clock;
  testing::RecordingEvents events;
  fs::path root_, drop_, system_, oldCwd_;
  std::optional<std::string> oldRa_;
};

// --- EXITINFO.BBS

TEST_F(BbsFiles, WriteBackChangesExactlyTheChangedField) {
  const fs::path file = drop_ / "EXITINFO.BBS";
  for (const Field& f : ExitInfoLayout) {
    if (f.Name == exitinfo::TimeOfCreation.Name) continue;  // every write sets it
    SCOPED_TRACE(f.Name);
    const Bytes original = Pattern(ExitInfoSize);
    // A fresh file for each field, so the change made in the round before can't hide or cause a
    // difference.
    Put(file, original);
    // Cleared so that the check after the read proves this read set it, not the one of the round
    // before.
    records.ExitInfoLoaded = false;
    ReadExitInfo(paths, mode, records, events);
    ASSERT_TRUE(records.ExitInfoLoaded);
    // An empty string means the text was accepted; otherwise it is the error, which the assertion
    // then prints.
    ASSERT_EQ(SetFieldFromText(records.ExitInfo.Bytes, f, testing::SampleValue(f)), "");
    WriteExitInfo(paths, records, clock, events);
    const Bytes after = Get(file);
    ASSERT_EQ(after.size(), ExitInfoSize);
    for (std::size_t i = 0; i < ExitInfoSize; ++i) {
      const bool inField = i >= f.Offset && i < f.Offset + testing::SampleTouches(f);
      // The stamp takes 6 bytes: the length byte of a Pascal string and five characters with a
      // colon in the middle, as checked after the loop.
      const bool inStamp = i >= exitinfo::TimeOfCreation.Offset && i < exitinfo::TimeOfCreation.Offset + 6u;
      if (!inField && !inStamp) {
        // ASSERT leaves the test at the first wrong byte, so one shifted record doesn't print a
        // failure for each byte after it.
        ASSERT_EQ(after[i], original[i]) << "offset " << i;
      }
    }
    const std::string stamp = GetPString(after, exitinfo::TimeOfCreation);
    ASSERT_EQ(stamp.size(), 5u);
    EXPECT_EQ(stamp[2], ':');
  }
}

TEST_F(BbsFiles, ShortFileIsTakenAsFarAsItGoesAndWrittenBackWhole) {
  Bytes head = Pattern(100);
  Put(drop_ / "EXITINFO.BBS", head);
  ReadExitInfo(paths, mode, records, events);
  EXPECT_TRUE(std::equal(head.begin(), head.end(), records.ExitInfo.Bytes.begin()));
  // The rest stays zero, but a TimeLimit of 0 is read as 1.
  ExitInfoImage expected;
  std::copy(head.begin(), head.end(), expected.Bytes.begin());
  SetWord(expected.Bytes, exitinfo::TimeLimit, 1);
  EXPECT_EQ(records.ExitInfo, expected);
  WriteExitInfo(paths, records, clock, events);
  const Bytes after = Get(drop_ / "EXITINFO.BBS");
  // The write puts out the whole image, so the file grows from 100 bytes to the full record.
  ASSERT_EQ(after.size(), ExitInfoSize);
  EXPECT_EQ(GetWord(after, exitinfo::TimeLimit), 1);
  EXPECT_TRUE(std::equal(head.begin(), head.end(), after.begin()));
}

TEST_F(BbsFiles, LongFileKeepsItsTail) {
  // 3000 bytes is longer than the record. The image holds only the first ExitInfoSize bytes, so
  // the write must go over these in place; truncating the file first would lose the tail.
  const Bytes original = Pattern(3000);
  Put(drop_ / "EXITINFO.BBS", original);
  ReadExitInfo(paths, mode, records, events);
  EXPECT_TRUE(std::equal(records.ExitInfo.Bytes.begin(), records.ExitInfo.Bytes.end(), original.begin()));
  WriteExitInfo(paths, records, clock, events);
  const Bytes after = Get(drop_ / "EXITINFO.BBS");
  ASSERT_EQ(after.size(), 3000u);
  EXPECT_TRUE(std::equal(after.begin() + ExitInfoSize, after.end(), original.begin() + ExitInfoSize));
}

TEST_F(BbsFiles, TerminalBitsFromTheRecord) {
  struct Row {
    std::uint8_t Attribute, Attribute2;
    bool Ansi, Avatar;
  };
  // Ansi is bit 08h of Attribute, Avatar bit 02h of Attribute2. F7h and FDh set all bits but
  // these, so a test of a wrong bit shows; the last two rows set one flag each, so a swap shows.
  const Row rows[] = {{0x08, 0x02, true, true}, {0x00, 0x00, false, false}, {0xF7, 0xFD, false, false},
                      {0x08, 0x00, true, false}, {0x00, 0x02, false, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << int(row.Attribute) << "/" << int(row.Attribute2));
    ExitInfoImage img;
    SetByte(img.Bytes, exitinfo::Attribute, row.Attribute);
    SetByte(img.Bytes, exitinfo::Attribute2, row.Attribute2);
    Put(drop_ / "EXITINFO.BBS", Bytes(img.Bytes.begin(), img.Bytes.end()));
    ReadExitInfo(paths, mode, records, events);
    EXPECT_EQ(mode.Terminal.Ansi, row.Ansi);
    EXPECT_EQ(mode.Terminal.Avatar, row.Avatar);
  }
}

TEST_F(BbsFiles, MissingExitInfoEndsWithTheReadMessage) {
  EXPECT_EQ(Ends([&] { ReadExitInfo(paths, mode, records, events); }), 0);
  EXPECT_FALSE(records.ExitInfoLoaded);
  // FEh is the small square of code page 437. The space after it also ends the hex escape, which
  // would otherwise take in the E of "Error".
  EXPECT_EQ(Shown(), "\xFE Error opening EXITINFO.BBS! (READ)\n");
}

TEST_F(BbsFiles, NoWriteBackOfARecordNeverRead) {
  const Bytes original = Pattern(ExitInfoSize);
  Put(drop_ / "EXITINFO.BBS", original);
  // Nothing was read, so records still holds the blank image, and writing it would wipe the user's
  // record. The call ends the program without a notice and leaves the file alone.
  EXPECT_EQ(Ends([&] { WriteExitInfo(paths, records, clock, events); }), 0);
  EXPECT_EQ(Get(drop_ / "EXITINFO.BBS"), original);
  EXPECT_EQ(Shown(), "");
}

TEST_F(BbsFiles, UnwritableExitInfoEndsWithTheThreeLines) {
  Put(drop_ / "EXITINFO.BBS", Pattern(ExitInfoSize));
  // The read has to succeed first: a record never read ends the program earlier and without any
  // message.
  ReadExitInfo(paths, mode, records, events);
  // Gone and replaced by a directory: it cannot be opened for writing, even as root.
  fs::remove(drop_ / "EXITINFO.BBS");
  fs::create_directory(drop_ / "EXITINFO.BBS");
  EXPECT_EQ(Ends([&] { WriteExitInfo(paths, records, clock, events); }), 0);
  EXPECT_EQ(Shown(),
            "Error while opening: " + paths.ExitInfoPath + " (Write)\nPlease check this out and run again.\n\a\a\a");
}

// The BBS files are below the output and the log: what they have to say goes through the
// door's events (they are handed no screen), the failure for the log after the notices.
TEST_F(BbsFiles, ItsNoticesAndFailuresGoThroughTheDoorsEvents) {
  Put(drop_ / "EXITINFO.BBS", Pattern(ExitInfoSize));
  ReadExitInfo(paths, mode, records, events);
  fs::remove(drop_ / "EXITINFO.BBS");
  fs::create_directory(drop_ / "EXITINFO.BBS");
  EXPECT_EQ(Ends([&] { WriteExitInfo(paths, records, clock, events); }), 0);
  ASSERT_EQ(events.Told.size(), 4u);
  EXPECT_EQ(events.Told[0], "line Error while opening: " + paths.ExitInfoPath + " (Write)");
  EXPECT_EQ(events.Told[1], "line Please check this out and run again.");
  EXPECT_EQ(events.Told[2], "text \a\a\a");
  // Only the start is compared, because what follows the path and colon is left open.
  EXPECT_EQ(events.Told[3].rfind("failure EXITINFO.BBS not written back: " + paths.ExitInfoPath + ": ", 0), 0u)
      << events.Told[3];
}

// Another node holding the file is a sharing violation at once, never a wait.
TEST_F(BbsFiles, ExitInfoHeldElsewhereFailsAtOnce) {
  Put(drop_ / "EXITINFO.BBS", Pattern(ExitInfoSize));
  {
    // DenyAll shuts out even readers. The handle is closed at the end of this block, which lets
    // the read after it succeed.
    auto other = platform::DosFile::Open(paths.ExitInfoPath, platform::Access::ReadWrite, platform::Share::DenyAll);
    ASSERT_TRUE(other.IsOpen());
    EXPECT_EQ(Ends([&] { ReadExitInfo(paths, mode, records, events); }), 0);
    EXPECT_FALSE(records.ExitInfoLoaded);
  }
  ReadExitInfo(paths, mode, records, events);
  // Drops the notices of the failed read, so that Shown() below can only hold those of the write.
  events.Told.clear();
  // DenyWrite still lets others read but refuses a writer, so this time it is the write-back that
  // fails.
  auto reader = platform::DosFile::Open(paths.ExitInfoPath, platform::Access::Read, platform::Share::DenyWrite);
  ASSERT_TRUE(reader.IsOpen());
  EXPECT_EQ(Ends([&] { WriteExitInfo(paths, records, clock, events); }), 0);
  EXPECT_NE(Shown().find("Error while opening: "), std::string::npos);
  EXPECT_EQ(Get(drop_ / "EXITINFO.BBS"), Pattern(ExitInfoSize));
}

// A path past 255 characters is refused whole, never cut to name another file.
TEST_F(BbsFiles, OverlongExitInfoPathIsNotCut) {
  std::string dir = drop_.string() + "/";
  // "EXITINF" has 7 characters, so the directory is padded to 248. The decoy's path is then
  // exactly 255 long and the real one 248 + 12 = 260: cut at 255, it would name the decoy.
  const std::size_t prefix = 255 - std::string("EXITINF").size();
  while (dir.size() < prefix) {
    // Pieces of at most 100 keep each directory name within the file system's limit, and the 1 is
    // for the slash. From 50 characters: 100 and a slash make 151, then 96 and a slash make 248.
    // With one character to go the piece is empty and only a slash is added.
    const std::size_t part = std::min<std::size_t>(100, prefix - dir.size() - 1);
    dir += std::string(part, 'd') + "/";
  }
  ASSERT_EQ(dir.size(), prefix);
  fs::create_directories(dir);
  Put(dir + "EXITINF", Pattern(ExitInfoSize));  // what a cut path would name
  Put(dir + "EXITINFO.BBS", Pattern(ExitInfoSize));
  paths.ExitInfoPath = dir + "EXITINFO.BBS";
  EXPECT_EQ(Ends([&] { ReadExitInfo(paths, mode, records, events); }), 0);
  EXPECT_FALSE(records.ExitInfoLoaded);
  // The image is still blank, so nothing of the decoy was read either.
  EXPECT_EQ(records.ExitInfo, ExitInfoImage{});
}

TEST_F(BbsFiles, WriteBackNeverCreatesTheFile) {
  Put(drop_ / "EXITINFO.BBS", Pattern(ExitInfoSize));
  ReadExitInfo(paths, mode, records, events);
  // Removed between read and write. The write-back must open an existing file only, or a record
  // would reappear that the BBS had taken away.
  fs::remove(drop_ / "EXITINFO.BBS");
  EXPECT_EQ(Ends([&] { WriteExitInfo(paths, records, clock, events); }), 0);
  EXPECT_FALSE(fs::exists(drop_ / "EXITINFO.BBS"));
}

// --- CONFIG.RA and MODEM.RA

ConfigImage Config(std::uint16_t version, std::string_view sysPath, std::uint8_t multiLine = 1) {
  // Fields not set here stay at the image's default. MultiLine is 1 unless asked otherwise, which
  // keeps EXITINFO.BBS in the drop directory; 0 moves it to the system directory.
  ConfigImage c;
  SetWord(c.Bytes, config::VersionID, version);
  SetPString(c.Bytes, config::SysPath, sysPath);
  SetByte(c.Bytes, config::MultiLine, multiLine);
  return c;
}
Bytes Of(const ConfigImage& c) { return Bytes(c.Bytes.begin(), c.Bytes.end()); }

TEST_F(BbsFiles, NoBbsAnywhereHalts) {
  EXPECT_EQ(Ends([&] { DetectBbs(paths, records, end, events); }), 0);
  EXPECT_EQ(Shown(), " \xFE No BBS system detected, halting !\n");
  EXPECT_FALSE(records.ConfigLoaded);
}

TEST_F(BbsFiles, ConfigFromTheRaDirectory) {
  Put(system_ / "Config.RA", Of(Config(0x0200, system_.string())));
  ModemConfigImage modem;
  // A pattern, so that the comparison below can tell a record that was read from one left at its
  // default.
  modem.FillPattern();
  Put(system_ / "Modem.RA", Bytes(modem.Bytes.begin(), modem.Bytes.end()));
  setenv("RA", system_.c_str(), 1);
  // nullopt: DetectBbs returned instead of ending the program.
  EXPECT_EQ(Ends([&] { DetectBbs(paths, records, end, events); }), std::nullopt);
  EXPECT_EQ(records.DetectState, 0);
  EXPECT_TRUE(records.ConfigLoaded);
  EXPECT_EQ(paths.SystemDir, system_.string() + "/");  // a trailing separator added
  EXPECT_EQ(records.ModemConfig, modem);
  EXPECT_EQ(paths.ExitInfoPath, paths.DropDir + "EXITINFO.BBS");  // multi-node: stays in the drop dir
  EXPECT_EQ(Shown(), "");
}

// The kit spells the name "Config.RA" to find it and "Config.Ra" to open it, as DOS lets
// it: this needs the file layer's look-up without regard to case.
bool NamesFoldCase(const fs::path& dir) {
  // Written in upper case and looked up in lower case through the file layer itself, in the
  // directory the test is about to use. The probe is removed again so that it leaves that
  // directory as it was.
  Put(dir / "PROBE.X", "");
  const bool folds = platform::FileExists((dir / "probe.x").string());
  fs::remove(dir / "PROBE.X");
  return folds;
}

TEST_F(BbsFiles, ConfigInTheCurrentDirectoryWinsWithoutRa) {
  if (!NamesFoldCase(drop_)) GTEST_SKIP() << "the file layer does not fold case yet";
  // This path already ends in a slash, and the SystemDir expected below has just the one: a
  // separator is added only where it is missing.
  Put(drop_ / "CONFIG.RA", Of(Config(0x0200, system_.string() + "/")));
  EXPECT_EQ(Ends([&] { DetectBbs(paths, records, end, events); }), std::nullopt);
  EXPECT_TRUE(records.ConfigLoaded);
  EXPECT_EQ(paths.SystemDir, system_.string() + "/");
  EXPECT_EQ(Shown(), "\xFE Error opening MODEM.RA\n");  // and the door goes on
  EXPECT_EQ(records.ModemConfig, ModemConfigImage{});
}

TEST_F(BbsFiles, OldConfigIsIncompatible) {
  // 01FFh is one below 0200h, the version the other tests use, so this pins the edge of the check.
  Put(system_ / "Config.RA", Of(Config(0x01FF, system_.string())));
  setenv("RA", system_.c_str(), 1);
  ModemConfigImage modem;
  modem.FillPattern();
  // A readable Modem.RA is in place, so the blank ModemConfig at the end shows that the version is
  // checked before that file is read.
  Put(system_ / "Modem.RA", Bytes(modem.Bytes.begin(), modem.Bytes.end()));
  EXPECT_EQ(Ends([&] { DetectBbs(paths, records, end, events); }), 0);
  EXPECT_EQ(Shown(), " \xFE Incompatible Remote Access version\n");
  EXPECT_EQ(records.ModemConfig, ModemConfigImage{});  // not read
}

TEST_F(BbsFiles, UnreadableConfigGivesBothMessages) {
  fs::create_directory(system_ / "Config.RA");  // found, but no file to read
  setenv("RA", system_.c_str(), 1);
  EXPECT_EQ(Ends([&] { DetectBbs(paths, records, end, events); }), 0);
  // The first line comes from the failed read, the second from the detection that then has no
  // configuration to go on with.
  EXPECT_EQ(Shown(), "\xFE Error opening CONFIG.RA!\n \xFE No BBS system detected, halting !\n");
}

TEST_F(BbsFiles, SingleNodeTakesExitInfoFromTheSystemDirectory) {
  Put(system_ / "Config.RA", Of(Config(0x0200, system_.string(), 0)));
  setenv("RA", system_.c_str(), 1);
  // Called without Ends: a ProgramEnd would escape and fail the test. The missing Modem.RA gives a
  // notice but doesn't stop the call.
  DetectBbs(paths, records, end, events);
  EXPECT_EQ(paths.ExitInfoPath, system_.string() + "/EXITINFO.BBS");
}

TEST_F(BbsFiles, ShortConfigKeepsThePresets) {
  SetByte(records.Config.Bytes, config::StatusBack, 7);
  SetPString(records.Config.Bytes, config::LogFileName, "/home/QUIV.LOG");
  Bytes head = Of(Config(0x0200, system_.string()));
  // The cut leaves the version and system path in the file but drops StatusBack and LogFileName.
  // Only the bytes present replace the image, so the two presets set above survive.
  head.resize(1400);
  Put(system_ / "Config.RA", head);
  setenv("RA", system_.c_str(), 1);
  DetectBbs(paths, records, end, events);
  EXPECT_EQ(GetByte(records.Config.Bytes, config::StatusBack), 7);
  EXPECT_EQ(GetPString(records.Config.Bytes, config::LogFileName), "/home/QUIV.LOG");
}

// --- DORINFO1.DEF and USERON.BBS

Bytes UserOnFile(std::initializer_list<std::pair<std::string_view, int>> callers) {
  Bytes out = Pattern(callers.size() * UserOnSize);
  std::size_t i = 0;
  for (const auto& [name, line] : callers) {
    // The span points into out, so the setters write straight into the file image; caller 1 gets
    // the bytes from UserOnSize up to 2 * UserOnSize. What they don't set keeps the pattern, so a
    // stray write is seen.
    auto rec = std::span(out).subspan(i++ * UserOnSize, UserOnSize);
    SetPString(rec, useron::Name, name);
    SetByte(rec, useron::Line, static_cast<std::uint8_t>(line));
  }
  return out;
}

TEST_F(BbsFiles, PortAndNodeFromTheirFiles) {
  SetByte(records.Config.Bytes, config::MultiLine, 1);
  SetPString(records.ExitInfo.Bytes, exitinfo::UserName, "Bob");
  Put(drop_ / "DorInfo1.Def", "BBS\r\nSYS\r\nOP\r\nCOM2\r\n");
  Put(system_ / "DorInfo1.Def", "BBS\r\nSYS\r\nOP\r\nCOM3\r\n");
  // The slot with an empty name must not end the search. Bob is in the fourth slot, which is
  // record 3 counted from 0, and his Line value 4 becomes the node number.
  const Bytes users = UserOnFile({{"Ann", 1}, {"", 2}, {"Cy", 3}, {"Bob", 4}});
  Put(system_ / "UserOn.BBS", users);
  ReadDorInfoAndUserOn(paths, mode, records);
  // COM2 is the drop directory's file; the system directory's would have given 3.
  EXPECT_EQ(mode.ComPortNumber, 2);
  EXPECT_EQ(mode.NodeNumber, 4);
  EXPECT_EQ(records.UserOnRecord, 3);
  EXPECT_TRUE(records.UserOnMatched);
  EXPECT_TRUE(std::equal(records.UserOn.Bytes.begin(), records.UserOn.Bytes.end(), users.begin() + 3 * UserOnSize));
}

TEST_F(BbsFiles, SingleNodeReadsDorInfoFromTheSystemDirectory) {
  SetByte(records.Config.Bytes, config::MultiLine, 0);
  Put(drop_ / "DorInfo1.Def", "BBS\r\nSYS\r\nOP\r\nCOM2\r\n");
  Put(system_ / "DorInfo1.Def", "BBS\r\nSYS\r\nOP\r\nCOM3\r\n");
  ReadDorInfoAndUserOn(paths, mode, records);
  EXPECT_EQ(mode.ComPortNumber, 3);
}

// Why no port was read, kept for a remote call's message: the file, the line, the value.
TEST_F(BbsFiles, APortDorInfoDoesNotNameIsExplained) {
  SetByte(records.Config.Bytes, config::MultiLine, 1);
  const std::string path = (drop_ / "DorInfo1.Def").string();
  struct Row {
    const char* Name;
    std::optional<std::string> Text;  // nullopt: no file
    std::uint8_t Port;
    std::string Problem;
  };
  const Row rows[] = {
      {"COM2", "BBS\r\nSYS\r\nOP\r\nCOM2\r\n", 2, ""},
      {"COM99 is port 99", "BBS\r\nSYS\r\nOP\r\nCOM99\r\n", 99, ""},
      {"missing", std::nullopt, 0, path + ": cannot be opened (file not found)"},
      {"COM0", "BBS\r\nSYS\r\nOP\r\nCOM0\r\n", 0, path + " line 4 \"COM0\": no COM port"},
      {"COM-1", "BBS\r\nSYS\r\nOP\r\nCOM-1\r\n", 0, path + " line 4 \"COM-1\": not a COM port (COM1 to COM255)"},
      {"COM256", "BBS\r\nSYS\r\nOP\r\nCOM256\r\n", 0, path + " line 4 \"COM256\": not a COM port (COM1 to COM255)"},
      {"COM1, a tab and the speed", "BBS\r\nSYS\r\nOP\r\nCOM1\t38400 BAUD,N,8,1\r\n", 1, ""},
      {"COM1 and 500 characters", "BBS\r\nSYS\r\nOP\r\nCOM1" + std::string(496, 'x') + "\r\n", 1, ""},
      {"after a byte-order mark", "\xEF\xBB\xBF" "BBS\r\nSYS\r\nOP\r\nCOM3\r\n", 3, ""},
      {"garbage, shown escaped", "BBS\r\nSYS\r\nOP\r\n\x1B[2J\t\xEF\xBB\xBF\r\n", 0,
       path + " line 4 \"\\x1B[2J\\t\\xEF\\xBB\\xBF\": not a COM port (COM1 to COM255)"},
      {"too short", "BBS\r\nSYS\r\n", 0, path + ": no line 4 (the COM port)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    // Without this the "missing" row would still find the COM99 file of the row before.
    fs::remove(drop_ / "DorInfo1.Def");
    if (row.Text) Put(drop_ / "DorInfo1.Def", *row.Text);
    // Reset so that a port from an earlier row can't pass for a result of this one.
    mode.ComPortNumber = 0;
    ReadDorInfoAndUserOn(paths, mode, records);
    EXPECT_EQ(mode.ComPortNumber, row.Port);
    // The row with the tab comes right after COM256, so it also shows that a good port clears an
    // earlier problem text.
    EXPECT_EQ(mode.ComPortProblem, row.Problem);
  }
}

TEST_F(BbsFiles, MissingFilesChangeNothing) {
  SetByte(records.Config.Bytes, config::MultiLine, 1);
  mode.ComPortNumber = 0;
  ReadDorInfoAndUserOn(paths, mode, records);
  EXPECT_EQ(mode.ComPortNumber, 0);
  // 1 is the node number mode starts with; without USERON.BBS it stays.
  EXPECT_EQ(mode.NodeNumber, 1);
  EXPECT_FALSE(records.UserOnMatched);
  EXPECT_EQ(Shown(), "");
}

TEST_F(BbsFiles, UpdateUserOnRewritesOnlyTheCallersThreeFields) {
  SetPString(records.ExitInfo.Bytes, exitinfo::UserName, "Bob");
  const Bytes users = UserOnFile({{"Ann", 1}, {"Bob", 2}, {"Cy", 3}});
  Put(system_ / "UserOn.BBS", users);
  ReadDorInfoAndUserOn(paths, mode, records);
  ASSERT_TRUE(records.UserOnMatched);
  // Changed only after the read, so the new values can reach the file only if UpdateUserOn takes
  // them from the EXITINFO record.
  SetPString(records.ExitInfo.Bytes, exitinfo::Handle, "Bobby");
  SetPString(records.ExitInfo.Bytes, exitinfo::Location, "Town");
  UpdateUserOn(paths, records);
  // Starts as a copy of the original file, so the comparison also covers the neighbours' slots and
  // the rest of Bob's own.
  Bytes expected = users;
  auto slot = std::span(expected).subspan(UserOnSize, UserOnSize);
  SetPString(slot, useron::Handle, "Bobby");
  SetPString(slot, useron::City, "Town");
  EXPECT_EQ(Get(system_ / "UserOn.BBS"), expected);
}

TEST_F(BbsFiles, UpdateUserOnWritesNothingForACallerNotListed) {
  SetPString(records.ExitInfo.Bytes, exitinfo::UserName, "Nobody");
  const Bytes users = UserOnFile({{"Ann", 1}, {"Bob", 2}});
  Put(system_ / "UserOn.BBS", users);
  ReadDorInfoAndUserOn(paths, mode, records);
  EXPECT_FALSE(records.UserOnMatched);
  UpdateUserOn(paths, records);
  EXPECT_EQ(Get(system_ / "UserOn.BBS"), users);
}

TEST_F(BbsFiles, UpdateUserOnDoesNotRecreateAVanishedSlot) {
  SetPString(records.ExitInfo.Bytes, exitinfo::UserName, "Bob");
  Put(system_ / "UserOn.BBS", UserOnFile({{"Ann", 1}, {"Bob", 2}}));
  ReadDorInfoAndUserOn(paths, mode, records);
  const Bytes shorter = UserOnFile({{"Ann", 1}});
  // Bob was matched in slot 1, which would now begin exactly at the end of the file. A write there
  // would make the file longer again, though the BBS has dropped the slot.
  Put(system_ / "UserOn.BBS", shorter);
  UpdateUserOn(paths, records);
  EXPECT_EQ(Get(system_ / "UserOn.BBS"), shorter);
}

// --- LIMITS.RA

Bytes LimitsFile(std::initializer_list<std::pair<int, int>> levels) {
  Bytes out = Pattern(levels.size() * LimitsSize);
  std::size_t i = 0;
  for (const auto& [level, minutes] : levels) {
    auto rec = std::span(out).subspan(i++ * LimitsSize, LimitsSize);
    SetWord(rec, limits::Security, static_cast<std::uint16_t>(level));
    SetWord(rec, limits::LTime, static_cast<std::uint16_t>(minutes));
    // The level times 10, so a download limit tells which record it came from: 200 can only be
    // level 20.
    SetWord(rec, limits::L2400, static_cast<std::uint16_t>(level * 10));
  }
  return out;
}

TEST_F(BbsFiles, SecurityLevelTakesItsLimits) {
  Put(system_ / "LIMITS.RA", LimitsFile({{10, 30}, {20, 60}, {30, 90}}));
  SetInteger(records.ExitInfo.Bytes, exitinfo::Elapsed, 50);
  SetWord(records.ExitInfo.Bytes, exitinfo::BaudRate, 2400);
  // Level 25 isn't listed, so the nearest one below, 20, supplies the limits: 60 minutes less the
  // 50 elapsed leave 10, and 2400 baud picks L2400, which is 200. The security field still gets 25
  // itself.
  ApplySecurityLimits(paths, records, 25);
  EXPECT_EQ(GetWord(records.ExitInfo.Bytes, exitinfo::Security), 25);
  EXPECT_EQ(GetWord(records.ExitInfo.Bytes, exitinfo::TimeLimit), 10);
  EXPECT_EQ(GetWord(records.ExitInfo.Bytes, exitinfo::DownloadLimit), 200);
}

TEST_F(BbsFiles, LimitsInTheDropDirectoryComeFirst) {
  Put(drop_ / "LIMITS.RA", LimitsFile({{20, 70}}));
  Put(system_ / "LIMITS.RA", LimitsFile({{20, 60}}));
  // Nothing has elapsed in this record, so the file's minutes arrive whole: 70 from the drop
  // directory, not 60.
  ApplySecurityLimits(paths, records, 20);
  EXPECT_EQ(GetWord(records.ExitInfo.Bytes, exitinfo::TimeLimit), 70);
}

TEST_F(BbsFiles, WithoutLimitsOnlyTheLevelChanges) {
  records.ExitInfo.FillPattern();
  ExitInfoImage expected = records.ExitInfo;
  // 300 doesn't fit in a byte, so the level must be stored as a full word. Every other byte, the
  // time limit included, has to keep its pattern.
  SetWord(expected.Bytes, exitinfo::Security, 300);
  ApplySecurityLimits(paths, records, 300);
  EXPECT_EQ(records.ExitInfo, expected);
}

}  // namespace
}  // namespace quiv
