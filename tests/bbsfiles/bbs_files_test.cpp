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
#include "kit/core/door_state.h"
#include "kit/util/program_end.h"
#include "platform/dos_file.h"
#include "support/recording_events.h"
#include "test_records.h"

namespace quiv {
namespace {

namespace fs = std::filesystem;
using testing::Pattern;

using Bytes = std::vector<std::uint8_t>;

void Put(const fs::path& p, const Bytes& bytes) {
  std::ofstream out(p, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
void Put(const fs::path& p, std::string_view text) { Put(p, Bytes(text.begin(), text.end())); }
Bytes Get(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class BbsFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/quiv-bbsfiles-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    drop_ = root_ / "node";
    system_ = root_ / "system";
    fs::create_directories(drop_);
    fs::create_directories(system_);
    oldCwd_ = fs::current_path();
    fs::current_path(drop_);
    if (const char* ra = getenv("RA")) oldRa_ = ra;
    unsetenv("RA");
    s.StartDir = drop_.string();
    s.DropDir = drop_.string() + "/";
    s.SystemDir = system_.string() + "/";
    s.ExitInfoPath = s.DropDir + "EXITINFO.BBS";
  }
  void TearDown() override {
    fs::current_path(oldCwd_);
    if (oldRa_) setenv("RA", oldRa_->c_str(), 1);
    else unsetenv("RA");
    fs::remove_all(root_);
  }

  // What the sysop saw on the local screen, rows joined, trailing blanks dropped.
  std::string Screen() const {
    std::string out;
    for (int row = 1; row <= 25; ++row) {
      std::string r = s.Screen.Row(row);
      while (!r.empty() && r.back() == ' ') r.pop_back();
      if (!r.empty()) out += r + "\n";
    }
    return out;
  }
  // Runs f and gives the exit code it ended the program with, nullopt if it returned.
  template <typename F>
  static std::optional<int> Ends(F f) {
    try {
      f();
    } catch (const ProgramEnd& e) {
      return e.Code;
    }
    return std::nullopt;
  }

  DoorState s;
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
    Put(file, original);
    s.ExitInfoLoaded = false;
    ReadExitInfo(s, s, s, *s.Events);
    ASSERT_TRUE(s.ExitInfoLoaded);
    ASSERT_EQ(SetFieldFromText(s.ExitInfo.Bytes, f, testing::SampleValue(f)), "");
    WriteExitInfo(s, s, *s.Clock, *s.Events);
    const Bytes after = Get(file);
    ASSERT_EQ(after.size(), ExitInfoSize);
    for (std::size_t i = 0; i < ExitInfoSize; ++i) {
      const bool inField = i >= f.Offset && i < f.Offset + testing::SampleTouches(f);
      const bool inStamp = i >= exitinfo::TimeOfCreation.Offset && i < exitinfo::TimeOfCreation.Offset + 6u;
      if (!inField && !inStamp) {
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
  ReadExitInfo(s, s, s, *s.Events);
  EXPECT_TRUE(std::equal(head.begin(), head.end(), s.ExitInfo.Bytes.begin()));
  // The rest stays zero, but a TimeLimit of 0 is read as 1.
  ExitInfoImage expected;
  std::copy(head.begin(), head.end(), expected.Bytes.begin());
  SetWord(expected.Bytes, exitinfo::TimeLimit, 1);
  EXPECT_EQ(s.ExitInfo, expected);
  WriteExitInfo(s, s, *s.Clock, *s.Events);
  const Bytes after = Get(drop_ / "EXITINFO.BBS");
  ASSERT_EQ(after.size(), ExitInfoSize);
  EXPECT_EQ(GetWord(after, exitinfo::TimeLimit), 1);
  EXPECT_TRUE(std::equal(head.begin(), head.end(), after.begin()));
}

TEST_F(BbsFiles, LongFileKeepsItsTail) {
  const Bytes original = Pattern(3000);
  Put(drop_ / "EXITINFO.BBS", original);
  ReadExitInfo(s, s, s, *s.Events);
  EXPECT_TRUE(std::equal(s.ExitInfo.Bytes.begin(), s.ExitInfo.Bytes.end(), original.begin()));
  WriteExitInfo(s, s, *s.Clock, *s.Events);
  const Bytes after = Get(drop_ / "EXITINFO.BBS");
  ASSERT_EQ(after.size(), 3000u);
  EXPECT_TRUE(std::equal(after.begin() + ExitInfoSize, after.end(), original.begin() + ExitInfoSize));
}

TEST_F(BbsFiles, TerminalBitsFromTheRecord) {
  struct Row {
    std::uint8_t Attribute, Attribute2;
    bool Ansi, Avatar;
  };
  const Row rows[] = {{0x08, 0x02, true, true}, {0x00, 0x00, false, false}, {0xF7, 0xFD, false, false},
                      {0x08, 0x00, true, false}, {0x00, 0x02, false, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << int(row.Attribute) << "/" << int(row.Attribute2));
    ExitInfoImage img;
    SetByte(img.Bytes, exitinfo::Attribute, row.Attribute);
    SetByte(img.Bytes, exitinfo::Attribute2, row.Attribute2);
    Put(drop_ / "EXITINFO.BBS", Bytes(img.Bytes.begin(), img.Bytes.end()));
    ReadExitInfo(s, s, s, *s.Events);
    EXPECT_EQ(s.AnsiOn, row.Ansi);
    EXPECT_EQ(s.AvatarOn, row.Avatar);
  }
}

TEST_F(BbsFiles, MissingExitInfoEndsWithTheReadMessage) {
  EXPECT_EQ(Ends([&] { ReadExitInfo(s, s, s, *s.Events); }), 0);
  EXPECT_FALSE(s.ExitInfoLoaded);
  EXPECT_EQ(Screen(), "\xFE Error opening EXITINFO.BBS! (READ)\n");
}

TEST_F(BbsFiles, NoWriteBackOfARecordNeverRead) {
  const Bytes original = Pattern(ExitInfoSize);
  Put(drop_ / "EXITINFO.BBS", original);
  EXPECT_EQ(Ends([&] { WriteExitInfo(s, s, *s.Clock, *s.Events); }), 0);
  EXPECT_EQ(Get(drop_ / "EXITINFO.BBS"), original);
  EXPECT_EQ(Screen(), "");
}

TEST_F(BbsFiles, UnwritableExitInfoEndsWithTheThreeLines) {
  Put(drop_ / "EXITINFO.BBS", Pattern(ExitInfoSize));
  ReadExitInfo(s, s, s, *s.Events);
  // Gone and replaced by a directory: it cannot be opened for writing, even as root.
  fs::remove(drop_ / "EXITINFO.BBS");
  fs::create_directory(drop_ / "EXITINFO.BBS");
  EXPECT_EQ(Ends([&] { WriteExitInfo(s, s, *s.Clock, *s.Events); }), 0);
  EXPECT_EQ(Screen(), "Error while opening: " + s.ExitInfoPath + " (Write)\nPlease check this out and run again.\n");
  EXPECT_EQ(s.Screen.Bells(), 3u);
}

// The BBS files are below the output and the log: what they have to say goes through the
// door's events, and nothing reaches the screens on its own.
TEST_F(BbsFiles, ItsNoticesAndFailuresGoThroughTheDoorsEvents) {
  testing::RecordingEvents events;
  s.Events = &events;
  Put(drop_ / "EXITINFO.BBS", Pattern(ExitInfoSize));
  ReadExitInfo(s, s, s, *s.Events);
  fs::remove(drop_ / "EXITINFO.BBS");
  fs::create_directory(drop_ / "EXITINFO.BBS");
  EXPECT_EQ(Ends([&] { WriteExitInfo(s, s, *s.Clock, *s.Events); }), 0);
  ASSERT_EQ(events.Told.size(), 4u);
  EXPECT_EQ(events.Told[0], "line Error while opening: " + s.ExitInfoPath + " (Write)");
  EXPECT_EQ(events.Told[1], "line Please check this out and run again.");
  EXPECT_EQ(events.Told[2], "text \a\a\a");
  EXPECT_EQ(events.Told[3].rfind("failure EXITINFO.BBS not written back: " + s.ExitInfoPath + ": ", 0), 0u)
      << events.Told[3];
  EXPECT_EQ(Screen(), "");
}

// Another node holding the file is a sharing violation at once, never a wait.
TEST_F(BbsFiles, ExitInfoHeldElsewhereFailsAtOnce) {
  Put(drop_ / "EXITINFO.BBS", Pattern(ExitInfoSize));
  {
    auto other = platform::DosFile::Open(s.ExitInfoPath, platform::Access::ReadWrite, platform::Share::DenyAll);
    ASSERT_TRUE(other.IsOpen());
    EXPECT_EQ(Ends([&] { ReadExitInfo(s, s, s, *s.Events); }), 0);
    EXPECT_FALSE(s.ExitInfoLoaded);
  }
  ReadExitInfo(s, s, s, *s.Events);
  s.Screen.ClrScr();
  auto reader = platform::DosFile::Open(s.ExitInfoPath, platform::Access::Read, platform::Share::DenyWrite);
  ASSERT_TRUE(reader.IsOpen());
  EXPECT_EQ(Ends([&] { WriteExitInfo(s, s, *s.Clock, *s.Events); }), 0);
  EXPECT_NE(Screen().find("Error while opening: "), std::string::npos);
  EXPECT_EQ(Get(drop_ / "EXITINFO.BBS"), Pattern(ExitInfoSize));
}

// A path past 255 characters is refused whole, never cut to name another file.
TEST_F(BbsFiles, OverlongExitInfoPathIsNotCut) {
  std::string dir = drop_.string() + "/";
  const std::size_t prefix = 255 - std::string("EXITINF").size();
  while (dir.size() < prefix) {
    const std::size_t part = std::min<std::size_t>(100, prefix - dir.size() - 1);
    dir += std::string(part, 'd') + "/";
  }
  ASSERT_EQ(dir.size(), prefix);
  fs::create_directories(dir);
  Put(dir + "EXITINF", Pattern(ExitInfoSize));  // what a cut path would name
  Put(dir + "EXITINFO.BBS", Pattern(ExitInfoSize));
  s.ExitInfoPath = dir + "EXITINFO.BBS";
  EXPECT_EQ(Ends([&] { ReadExitInfo(s, s, s, *s.Events); }), 0);
  EXPECT_FALSE(s.ExitInfoLoaded);
  EXPECT_EQ(s.ExitInfo, ExitInfoImage{});
}

TEST_F(BbsFiles, WriteBackNeverCreatesTheFile) {
  Put(drop_ / "EXITINFO.BBS", Pattern(ExitInfoSize));
  ReadExitInfo(s, s, s, *s.Events);
  fs::remove(drop_ / "EXITINFO.BBS");
  EXPECT_EQ(Ends([&] { WriteExitInfo(s, s, *s.Clock, *s.Events); }), 0);
  EXPECT_FALSE(fs::exists(drop_ / "EXITINFO.BBS"));
}

// --- CONFIG.RA and MODEM.RA

ConfigImage Config(std::uint16_t version, std::string_view sysPath, std::uint8_t multiLine = 1) {
  ConfigImage c;
  SetWord(c.Bytes, config::VersionID, version);
  SetPString(c.Bytes, config::SysPath, sysPath);
  SetByte(c.Bytes, config::MultiLine, multiLine);
  return c;
}
Bytes Of(const ConfigImage& c) { return Bytes(c.Bytes.begin(), c.Bytes.end()); }

TEST_F(BbsFiles, NoBbsAnywhereHalts) {
  EXPECT_EQ(Ends([&] { DetectBbs(s, s, s, *s.Events); }), 0);
  EXPECT_EQ(Screen(), " \xFE No BBS system detected, halting !\n");
  EXPECT_FALSE(s.ConfigLoaded);
}

TEST_F(BbsFiles, ConfigFromTheRaDirectory) {
  Put(system_ / "Config.RA", Of(Config(0x0200, system_.string())));
  ModemConfigImage modem;
  modem.FillPattern();
  Put(system_ / "Modem.RA", Bytes(modem.Bytes.begin(), modem.Bytes.end()));
  setenv("RA", system_.c_str(), 1);
  EXPECT_EQ(Ends([&] { DetectBbs(s, s, s, *s.Events); }), std::nullopt);
  EXPECT_EQ(s.DetectState, 0);
  EXPECT_TRUE(s.ConfigLoaded);
  EXPECT_EQ(s.SystemDir, system_.string() + "/");  // a trailing separator added
  EXPECT_EQ(s.ModemConfig, modem);
  EXPECT_EQ(s.ExitInfoPath, s.DropDir + "EXITINFO.BBS");  // multi-node: stays in the drop dir
  EXPECT_EQ(Screen(), "");
}

// The kit spells the name "Config.RA" to find it and "Config.Ra" to open it, as DOS lets
// it: this needs the file layer's look-up without regard to case.
bool NamesFoldCase(const fs::path& dir) {
  Put(dir / "PROBE.X", "");
  const bool folds = platform::FileExists((dir / "probe.x").string());
  fs::remove(dir / "PROBE.X");
  return folds;
}

TEST_F(BbsFiles, ConfigInTheCurrentDirectoryWinsWithoutRa) {
  if (!NamesFoldCase(drop_)) GTEST_SKIP() << "the file layer does not fold case yet";
  Put(drop_ / "CONFIG.RA", Of(Config(0x0200, system_.string() + "/")));
  EXPECT_EQ(Ends([&] { DetectBbs(s, s, s, *s.Events); }), std::nullopt);
  EXPECT_TRUE(s.ConfigLoaded);
  EXPECT_EQ(s.SystemDir, system_.string() + "/");
  EXPECT_EQ(Screen(), "\xFE Error opening MODEM.RA\n");  // and the door goes on
  EXPECT_EQ(s.ModemConfig, ModemConfigImage{});
}

TEST_F(BbsFiles, OldConfigIsIncompatible) {
  Put(system_ / "Config.RA", Of(Config(0x01FF, system_.string())));
  setenv("RA", system_.c_str(), 1);
  ModemConfigImage modem;
  modem.FillPattern();
  Put(system_ / "Modem.RA", Bytes(modem.Bytes.begin(), modem.Bytes.end()));
  EXPECT_EQ(Ends([&] { DetectBbs(s, s, s, *s.Events); }), 0);
  EXPECT_EQ(Screen(), " \xFE Incompatible Remote Access version\n");
  EXPECT_EQ(s.ModemConfig, ModemConfigImage{});  // not read
}

TEST_F(BbsFiles, UnreadableConfigGivesBothMessages) {
  fs::create_directory(system_ / "Config.RA");  // found, but no file to read
  setenv("RA", system_.c_str(), 1);
  EXPECT_EQ(Ends([&] { DetectBbs(s, s, s, *s.Events); }), 0);
  EXPECT_EQ(Screen(), "\xFE Error opening CONFIG.RA!\n \xFE No BBS system detected, halting !\n");
}

TEST_F(BbsFiles, SingleNodeTakesExitInfoFromTheSystemDirectory) {
  Put(system_ / "Config.RA", Of(Config(0x0200, system_.string(), 0)));
  setenv("RA", system_.c_str(), 1);
  DetectBbs(s, s, s, *s.Events);
  EXPECT_EQ(s.ExitInfoPath, system_.string() + "/EXITINFO.BBS");
}

TEST_F(BbsFiles, ShortConfigKeepsThePresets) {
  SetByte(s.Config.Bytes, config::StatusBack, 7);
  SetPString(s.Config.Bytes, config::LogFileName, "/home/QUIV.LOG");
  Bytes head = Of(Config(0x0200, system_.string()));
  head.resize(1400);
  Put(system_ / "Config.RA", head);
  setenv("RA", system_.c_str(), 1);
  DetectBbs(s, s, s, *s.Events);
  EXPECT_EQ(GetByte(s.Config.Bytes, config::StatusBack), 7);
  EXPECT_EQ(GetPString(s.Config.Bytes, config::LogFileName), "/home/QUIV.LOG");
}

// --- DORINFO1.DEF and USERON.BBS

Bytes UserOnFile(std::initializer_list<std::pair<std::string_view, int>> callers) {
  Bytes out = Pattern(callers.size() * UserOnSize);
  std::size_t i = 0;
  for (const auto& [name, line] : callers) {
    auto rec = std::span(out).subspan(i++ * UserOnSize, UserOnSize);
    SetPString(rec, useron::Name, name);
    SetByte(rec, useron::Line, static_cast<std::uint8_t>(line));
  }
  return out;
}

TEST_F(BbsFiles, PortAndNodeFromTheirFiles) {
  SetByte(s.Config.Bytes, config::MultiLine, 1);
  SetPString(s.ExitInfo.Bytes, exitinfo::UserName, "Bob");
  Put(drop_ / "DorInfo1.Def", "BBS\r\nSYS\r\nOP\r\nCOM2\r\n");
  Put(system_ / "DorInfo1.Def", "BBS\r\nSYS\r\nOP\r\nCOM3\r\n");
  const Bytes users = UserOnFile({{"Ann", 1}, {"", 2}, {"Cy", 3}, {"Bob", 4}});
  Put(system_ / "UserOn.BBS", users);
  ReadDorInfoAndUserOn(s, s, s);
  EXPECT_EQ(s.ComPortNumber, 2);
  EXPECT_EQ(s.NodeNumber, 4);
  EXPECT_EQ(s.UserOnRecord, 3);
  EXPECT_TRUE(s.UserOnMatched);
  EXPECT_TRUE(std::equal(s.UserOn.Bytes.begin(), s.UserOn.Bytes.end(), users.begin() + 3 * UserOnSize));
}

TEST_F(BbsFiles, SingleNodeReadsDorInfoFromTheSystemDirectory) {
  SetByte(s.Config.Bytes, config::MultiLine, 0);
  Put(drop_ / "DorInfo1.Def", "BBS\r\nSYS\r\nOP\r\nCOM2\r\n");
  Put(system_ / "DorInfo1.Def", "BBS\r\nSYS\r\nOP\r\nCOM3\r\n");
  ReadDorInfoAndUserOn(s, s, s);
  EXPECT_EQ(s.ComPortNumber, 3);
}

// Why no port was read, kept for a remote call's message: the file, the line, the value.
TEST_F(BbsFiles, APortDorInfoDoesNotNameIsExplained) {
  SetByte(s.Config.Bytes, config::MultiLine, 1);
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
    fs::remove(drop_ / "DorInfo1.Def");
    if (row.Text) Put(drop_ / "DorInfo1.Def", *row.Text);
    s.ComPortNumber = 0;
    ReadDorInfoAndUserOn(s, s, s);
    EXPECT_EQ(s.ComPortNumber, row.Port);
    EXPECT_EQ(s.ComPortProblem, row.Problem);
  }
}

TEST_F(BbsFiles, MissingFilesChangeNothing) {
  SetByte(s.Config.Bytes, config::MultiLine, 1);
  s.ComPortNumber = 0;
  ReadDorInfoAndUserOn(s, s, s);
  EXPECT_EQ(s.ComPortNumber, 0);
  EXPECT_EQ(s.NodeNumber, 1);
  EXPECT_FALSE(s.UserOnMatched);
  EXPECT_EQ(Screen(), "");
}

TEST_F(BbsFiles, UpdateUserOnRewritesOnlyTheCallersThreeFields) {
  SetPString(s.ExitInfo.Bytes, exitinfo::UserName, "Bob");
  const Bytes users = UserOnFile({{"Ann", 1}, {"Bob", 2}, {"Cy", 3}});
  Put(system_ / "UserOn.BBS", users);
  ReadDorInfoAndUserOn(s, s, s);
  ASSERT_TRUE(s.UserOnMatched);
  SetPString(s.ExitInfo.Bytes, exitinfo::Handle, "Bobby");
  SetPString(s.ExitInfo.Bytes, exitinfo::Location, "Town");
  UpdateUserOn(s, s);
  Bytes expected = users;
  auto slot = std::span(expected).subspan(UserOnSize, UserOnSize);
  SetPString(slot, useron::Handle, "Bobby");
  SetPString(slot, useron::City, "Town");
  EXPECT_EQ(Get(system_ / "UserOn.BBS"), expected);
}

TEST_F(BbsFiles, UpdateUserOnWritesNothingForACallerNotListed) {
  SetPString(s.ExitInfo.Bytes, exitinfo::UserName, "Nobody");
  const Bytes users = UserOnFile({{"Ann", 1}, {"Bob", 2}});
  Put(system_ / "UserOn.BBS", users);
  ReadDorInfoAndUserOn(s, s, s);
  EXPECT_FALSE(s.UserOnMatched);
  UpdateUserOn(s, s);
  EXPECT_EQ(Get(system_ / "UserOn.BBS"), users);
}

TEST_F(BbsFiles, UpdateUserOnDoesNotRecreateAVanishedSlot) {
  SetPString(s.ExitInfo.Bytes, exitinfo::UserName, "Bob");
  Put(system_ / "UserOn.BBS", UserOnFile({{"Ann", 1}, {"Bob", 2}}));
  ReadDorInfoAndUserOn(s, s, s);
  const Bytes shorter = UserOnFile({{"Ann", 1}});
  Put(system_ / "UserOn.BBS", shorter);
  UpdateUserOn(s, s);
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
    SetWord(rec, limits::L2400, static_cast<std::uint16_t>(level * 10));
  }
  return out;
}

TEST_F(BbsFiles, SecurityLevelTakesItsLimits) {
  Put(system_ / "LIMITS.RA", LimitsFile({{10, 30}, {20, 60}, {30, 90}}));
  SetInteger(s.ExitInfo.Bytes, exitinfo::Elapsed, 50);
  SetWord(s.ExitInfo.Bytes, exitinfo::BaudRate, 2400);
  ApplySecurityLimits(s, s, 25);
  EXPECT_EQ(GetWord(s.ExitInfo.Bytes, exitinfo::Security), 25);
  EXPECT_EQ(GetWord(s.ExitInfo.Bytes, exitinfo::TimeLimit), 10);
  EXPECT_EQ(GetWord(s.ExitInfo.Bytes, exitinfo::DownloadLimit), 200);
}

TEST_F(BbsFiles, LimitsInTheDropDirectoryComeFirst) {
  Put(drop_ / "LIMITS.RA", LimitsFile({{20, 70}}));
  Put(system_ / "LIMITS.RA", LimitsFile({{20, 60}}));
  ApplySecurityLimits(s, s, 20);
  EXPECT_EQ(GetWord(s.ExitInfo.Bytes, exitinfo::TimeLimit), 70);
}

TEST_F(BbsFiles, WithoutLimitsOnlyTheLevelChanges) {
  s.ExitInfo.FillPattern();
  ExitInfoImage expected = s.ExitInfo;
  SetWord(expected.Bytes, exitinfo::Security, 300);
  ApplySecurityLimits(s, s, 300);
  EXPECT_EQ(s.ExitInfo, expected);
}

}  // namespace
}  // namespace quiv
