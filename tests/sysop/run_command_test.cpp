/*
 * Runs real shell commands through RunCommand and checks what is left behind: files in the start
 * directory, the exit record in memory, the inactivity watch, the status bar and the calls made to
 * the port. The fixture builds a caller, opens a port on a recording driver and writes the record
 * to EXITINFO.BBS. It then moves to another directory, so a command that ran in the wrong place
 * would be noticed. Current directory and COMSPEC belong to the whole process and are put back
 * after each test.
 */
#include "kit/bbsfiles/call_slices.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "kit/comm/fossil.h"
#include "kit/comm/link_slice.h"
#include "kit/hostmode/host_slice.h"
#include "kit/input/input_slices.h"
#include "kit/res/res_slices.h"
#include "kit/sysop/run_command.h"
#include "kit/sysop/status_bar.h"
#include "kit/util/door_edges.h"
#include "kit/util/program_end.h"
#include "platform/dos_file.h"
#include "platform/fossil_driver.h"
#include "support/recording_events.h"
#include "sysop_fixture.h"

namespace quiv {
namespace {

using sysoptest::ReadFile;
using sysoptest::WriteFile;

// Records what the door does with the port around a command.
class RecordingDriver final : public platform::FossilDriver {
 public:
  // The log is borrowed and must outlive the driver, since Deinit still writes to it.
  explicit RecordingDriver(std::string* log) : log_(log) {}
  std::uint16_t Init() override {
    *log_ += "init ";
    return platform::kFossilSignature;
  }
  void Deinit() override { *log_ += "deinit "; }
  // Carrier up and output empty at every look, so the port shows neither a lost caller nor unsent
  // bytes.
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
    sysoptest::MakeCaller(paths, mode, records, dir.Dir());
    edges.Events = &events;
    mode.ComPortNumber = 1;
    // Must be set before OpenDoorPort, which gets its driver here. Each driver made writes to the
    // same portLog, so one log spans a close and the opening after it.
    edges.FossilFactory = [this](std::uint16_t) { return std::make_unique<RecordingDriver>(&portLog); };
    OpenDoorPort(mode, records, link, edges);
    // Drops the calls made by the first opening, so the tests see only what RunCommand does.
    portLog.clear();
    paths.StartDir = dir.Dir() + "start";
    std::filesystem::create_directory(paths.StartDir);
    paths.ExitInfoPath = paths.StartDir + "/EXITINFO.BBS";
    records.ExitInfoLoaded = true;
    // Memory and disk start out byte for byte the same; a test that changes the record later
    // changes only the copy in memory.
    WriteFile(paths.ExitInfoPath, std::string(records.ExitInfo.Bytes.begin(), records.ExitInfo.Bytes.end()));
    oldCwd = platform::CurrentDirectory();
    std::filesystem::create_directory(dir.Dir() + "elsewhere");
    ASSERT_TRUE(platform::ChangeDirectory(dir.Dir() + "elsewhere"));
    const char* comspec = std::getenv("COMSPEC");
    hadComspec = comspec != nullptr;
    // Copied at once, because setenv may invalidate the pointer getenv gave. hadComspec keeps an
    // unset variable apart from an empty one, so TearDown knows whether to restore or unset it.
    if (comspec) savedComspec = comspec;
    ::setenv("COMSPEC", "/bin/sh", 1);
  }
  void TearDown() override {
    platform::ChangeDirectory(oldCwd);
    if (hadComspec) ::setenv("COMSPEC", savedComspec.c_str(), 1);
    else ::unsetenv("COMSPEC");
  }
  std::string Start(const std::string& name) const { return paths.StartDir + "/" + name; }
  void Run(std::string_view commandLine) {
    RunCommand(watch, edges, mode, records, link, paths, host, language, commandLine);
  }

  sysoptest::ScratchDir dir;
  // Declared before edges and link, so it is destroyed after them and a driver closed at that
  // point still has its log.
  std::string portLog;
  // The parts a command is run with; the events it tells are only recorded.
  testing::RecordingEvents events;
  DoorEdges edges;
  CallPaths paths;
  CallMode mode;
  CallRecords records;
  LinkSlice link;
  WatchSlice watch;
  HostSlice host;
  LanguageSlice language;
  std::string oldCwd;
  bool hadComspec = false;
  std::string savedComspec;
};

// *C becomes the shell from COMSPEC, *N the node 2 and *T the 45 minutes left. The relative
// out.txt lands in the start directory although the test stands in elsewhere.
TEST_F(RunCommandTest, RunsInTheStartDirectoryWithTheCodesExpanded) {
  Run("*C /C echo *N *T >out.txt");
  EXPECT_EQ(ReadFile(Start("out.txt")), "2 45\n");
  EXPECT_EQ(platform::CurrentDirectory(), dir.Dir() + "elsewhere") << "back where it was";
}

TEST_F(RunCommandTest, TakesOverWhatTheProgramChangedInTheRecord) {
  SetBool(records.ExitInfo.Bytes, exitinfo::WantChat, true);
  watch.ClockFrozen = false;
  // Both start away from zero, so the zeros checked below prove a reset: time spent in the program
  // does not count as the caller's inactivity.
  watch.InactivityTicks = 900;
  watch.InactivityMark = 700;
  // The program sees the current record (time 45, chat wanted) and gives the caller 30.
  Run("*C /C od -An -tu1 -j1293 -N1 EXITINFO.BBS >seen.txt;"
      " printf '\\036' | dd of=EXITINFO.BBS bs=1 seek=1293 conv=notrunc 2>/dev/null");
  // od pads its number with blanks and ends the line, so these go before the comparison.
  std::string seen = ReadFile(Start("seen.txt"));
  std::erase_if(seen, [](char c) { return c == ' ' || c == '\n'; });
  EXPECT_EQ(seen, "45");
  // Octal 036 is 30. dd replaces only the low byte of the time limit at offset 1293, and
  // conv=notrunc keeps the rest of the file, so the word goes from 45 to 30.
  EXPECT_EQ(GetWord(records.ExitInfo.Bytes, exitinfo::TimeLimit), 30);
  EXPECT_TRUE(GetBool(records.ExitInfo.Bytes, exitinfo::WantChat)) << "without *# the request stands";
  EXPECT_FALSE(watch.ClockFrozen);
  EXPECT_EQ(watch.InactivityTicks, 0);
  EXPECT_EQ(watch.InactivityMark, 0);
}

TEST_F(RunCommandTest, ChatRequestClearedWithHashCode) {
  SetBool(records.ExitInfo.Bytes, exitinfo::WantChat, true);
  // Starts frozen, where the test before started running: together they show that the old state is
  // restored, not simply cleared.
  watch.ClockFrozen = true;
  Run("*C /C true *#");
  EXPECT_FALSE(GetBool(records.ExitInfo.Bytes, exitinfo::WantChat));
  EXPECT_TRUE(watch.ClockFrozen) << "put back as it was";
}

// Shell signs in a caller's name must stay text. A command that got through would leave a file
// with pwned in its name in the start directory, where the command runs.
TEST_F(RunCommandTest, HostileNamesCannotAddCommands) {
  const char* names[] = {
      "EVIL;touch pwned1 $(touch pwned2)",
      "A`touch pwned3` B&&touch pwned4",
      "X|touch pwned5 >pwned6",
      "Q'\"; touch pwned7 #",
  };
  for (const char* name : names) {
    SCOPED_TRACE(name);
    SetPString(records.ExitInfo.Bytes, exitinfo::UserName, name);
    Run("*C /C echo *F *L >name.txt");
    // Shows that echo did run; without it, finding no pwned file would prove nothing.
    EXPECT_FALSE(ReadFile(Start("name.txt")).empty());
    for (const auto& entry : std::filesystem::directory_iterator(paths.StartDir))
      EXPECT_EQ(entry.path().filename().string().find("pwned"), std::string::npos)
          << entry.path();
  }
  // *L is one quoted word for the shell: its trailing blank stays inside it.
  EXPECT_EQ(ReadFile(Start("name.txt")), "Q touch pwned7 \n");
}

// Run returns normally here; only the bar is checked. 13 is page 3 with a forced redraw.
TEST_F(RunCommandTest, AProgramThatCannotStartIsNotReported) {
  ShowStatusPage(edges, paths, mode, records, language, 13);
  Run("no-such-program-here *N");
  EXPECT_EQ(StatusPage(records), 3) << "the bar comes back on its page";
  EXPECT_EQ(edges.Screen.Row(24).substr(0, 8), "UpLoads:");
  EXPECT_EQ(edges.Screen.WindowBottom(), 23);
}

// The driver also logs DTR changes, so these exact strings show that DTR is left alone around a
// command.
TEST_F(RunCommandTest, ThePortIsReleasedAndOpenedAgainUnlessKept) {
  Run("*C /C true");
  EXPECT_EQ(portLog, "deinit init ");
  portLog.clear();
  Run("*C /C true *H");
  EXPECT_EQ(portLog, "init ") << "with *H the port stays open and is opened again all the same";
}

// Unlike a program that cannot start, a directory that cannot be entered does throw.
TEST_F(RunCommandTest, AMissingStartDirectoryIsARunTimeError) {
  paths.StartDir = dir.Dir() + "gone";
  EXPECT_THROW(Run("*C /C true"), RunTimeFailure);
}

}  // namespace
}  // namespace quiv
