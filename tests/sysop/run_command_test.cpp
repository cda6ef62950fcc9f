#include "kit/sysop/run_command.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "kit/comm/fossil.h"
#include "kit/core/door_state.h"
#include "kit/sysop/status_bar.h"
#include "kit/util/program_end.h"
#include "platform/dos_file.h"
#include "platform/fossil_driver.h"
#include "sysop_fixture.h"

namespace quiv {
namespace {

using sysoptest::ReadFile;
using sysoptest::WriteFile;

// Records what the door does with the port around a command.
class RecordingDriver final : public platform::FossilDriver {
 public:
  explicit RecordingDriver(std::string* log) : log_(log) {}
  std::uint16_t Init() override {
    *log_ += "init ";
    return platform::kFossilSignature;
  }
  void Deinit() override { *log_ += "deinit "; }
  std::uint16_t Status() override { return platform::kStatusCarrier | platform::kStatusOutputEmpty; }
  void Transmit(std::uint8_t) override {}
  std::uint8_t Receive() override { return 0; }
  void SetDtr(bool raise) override { *log_ += raise ? "dtr1 " : "dtr0 "; }
  void PurgeOutput() override {}
  void Break(bool) override {}
  void WaitOutputDrained() override {}

 private:
  std::string* log_;
};

// The door as a command finds it: EXITINFO.BBS on disk in the start directory, which is
// not the current directory, and COMSPEC naming the POSIX shell.
class RunCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sysoptest::MakeCaller(s, s, s, dir.Dir());
    s.ComPortNumber = 1;
    s.FossilFactory = [this](std::uint16_t) { return std::make_unique<RecordingDriver>(&portLog); };
    OpenDoorPort(s, s, s, s);
    portLog.clear();
    s.StartDir = dir.Dir() + "start";
    std::filesystem::create_directory(s.StartDir);
    s.ExitInfoPath = s.StartDir + "/EXITINFO.BBS";
    s.ExitInfoLoaded = true;
    WriteFile(s.ExitInfoPath, std::string(s.ExitInfo.Bytes.begin(), s.ExitInfo.Bytes.end()));
    oldCwd = platform::CurrentDirectory();
    std::filesystem::create_directory(dir.Dir() + "elsewhere");
    ASSERT_TRUE(platform::ChangeDirectory(dir.Dir() + "elsewhere"));
    const char* comspec = std::getenv("COMSPEC");
    hadComspec = comspec != nullptr;
    if (comspec) savedComspec = comspec;
    ::setenv("COMSPEC", "/bin/sh", 1);
  }
  void TearDown() override {
    platform::ChangeDirectory(oldCwd);
    if (hadComspec) ::setenv("COMSPEC", savedComspec.c_str(), 1);
    else ::unsetenv("COMSPEC");
  }
  std::string Start(const std::string& name) const { return s.StartDir + "/" + name; }

  sysoptest::ScratchDir dir;
  std::string portLog;
  DoorState s;
  std::string oldCwd;
  bool hadComspec = false;
  std::string savedComspec;
};

TEST_F(RunCommandTest, RunsInTheStartDirectoryWithTheCodesExpanded) {
  RunCommand(s, s, s, s, s, s, s, s, "*C /C echo *N *T >out.txt");
  EXPECT_EQ(ReadFile(Start("out.txt")), "2 45\n");
  EXPECT_EQ(platform::CurrentDirectory(), dir.Dir() + "elsewhere") << "back where it was";
}

TEST_F(RunCommandTest, TakesOverWhatTheProgramChangedInTheRecord) {
  SetBool(s.ExitInfo.Bytes, exitinfo::WantChat, true);
  s.ClockFrozen = false;
  s.InactivityTicks = 900;
  s.InactivityMark = 700;
  // The program sees the current record (time 45, chat wanted) and gives the caller 30.
  RunCommand(s, s, s, s, s, s, s, s, "*C /C od -An -tu1 -j1293 -N1 EXITINFO.BBS >seen.txt;"
                " printf '\\036' | dd of=EXITINFO.BBS bs=1 seek=1293 conv=notrunc 2>/dev/null");
  std::string seen = ReadFile(Start("seen.txt"));
  std::erase_if(seen, [](char c) { return c == ' ' || c == '\n'; });
  EXPECT_EQ(seen, "45");
  EXPECT_EQ(GetWord(s.ExitInfo.Bytes, exitinfo::TimeLimit), 30);
  EXPECT_TRUE(GetBool(s.ExitInfo.Bytes, exitinfo::WantChat)) << "without *# the request stands";
  EXPECT_FALSE(s.ClockFrozen);
  EXPECT_EQ(s.InactivityTicks, 0);
  EXPECT_EQ(s.InactivityMark, 0);
}

TEST_F(RunCommandTest, ChatRequestClearedWithHashCode) {
  SetBool(s.ExitInfo.Bytes, exitinfo::WantChat, true);
  s.ClockFrozen = true;
  RunCommand(s, s, s, s, s, s, s, s, "*C /C true *#");
  EXPECT_FALSE(GetBool(s.ExitInfo.Bytes, exitinfo::WantChat));
  EXPECT_TRUE(s.ClockFrozen) << "put back as it was";
}

TEST_F(RunCommandTest, HostileNamesCannotAddCommands) {
  const char* names[] = {
      "EVIL;touch pwned1 $(touch pwned2)",
      "A`touch pwned3` B&&touch pwned4",
      "X|touch pwned5 >pwned6",
      "Q'\"; touch pwned7 #",
  };
  for (const char* name : names) {
    SCOPED_TRACE(name);
    SetPString(s.ExitInfo.Bytes, exitinfo::UserName, name);
    RunCommand(s, s, s, s, s, s, s, s, "*C /C echo *F *L >name.txt");
    EXPECT_FALSE(ReadFile(Start("name.txt")).empty());
    for (const auto& entry : std::filesystem::directory_iterator(s.StartDir))
      EXPECT_EQ(entry.path().filename().string().find("pwned"), std::string::npos)
          << entry.path();
  }
  // *L is one quoted word for the shell: its trailing blank stays inside it.
  EXPECT_EQ(ReadFile(Start("name.txt")), "Q touch pwned7 \n");
}

TEST_F(RunCommandTest, AProgramThatCannotStartIsNotReported) {
  ShowStatusPage(s, s, s, s, s, 13);
  RunCommand(s, s, s, s, s, s, s, s, "no-such-program-here *N");
  EXPECT_EQ(StatusPage(s), 3) << "the bar comes back on its page";
  EXPECT_EQ(s.Screen.Row(24).substr(0, 8), "UpLoads:");
  EXPECT_EQ(s.Screen.WindowBottom(), 23);
}

TEST_F(RunCommandTest, ThePortIsReleasedAndOpenedAgainUnlessKept) {
  RunCommand(s, s, s, s, s, s, s, s, "*C /C true");
  EXPECT_EQ(portLog, "deinit init ");
  portLog.clear();
  RunCommand(s, s, s, s, s, s, s, s, "*C /C true *H");
  EXPECT_EQ(portLog, "init ") << "with *H the port stays open and is opened again all the same";
}

TEST_F(RunCommandTest, AMissingStartDirectoryIsARunTimeError) {
  s.StartDir = dir.Dir() + "gone";
  EXPECT_THROW(RunCommand(s, s, s, s, s, s, s, s, "*C /C true"), RunTimeFailure);
}

}  // namespace
}  // namespace quiv
