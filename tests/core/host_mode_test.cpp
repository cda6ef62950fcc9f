#include "kit/hostmode/host_mode.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "kit/core/kit_init.h"
#include "kit/core/open_door.h"
#include "kit/sysop/run_command.h"
#include "kit/util/program_end.h"
#include "platform/console.h"
#include "platform/fossil_driver.h"
#include "res/res_fixture.h"
#include "support/fake_clock.h"

namespace quiv {
namespace {

namespace fs = std::filesystem;
using restest::ReadFile;
using restest::ScratchDir;
using restest::WriteFile;

std::string Door32(const std::string& comm, const std::string& handle, const std::string& minutes = "60") {
  return comm + "\r\n" + handle + "\r\n38400\r\nTest BBS\r\n7\r\nJane Caller\r\nJaney\r\n50\r\n" + minutes +
         "\r\n1\r\n3\r\n";
}

std::set<std::string> Names(const ScratchDir& dir) {
  std::set<std::string> out;
  for (const auto& e : fs::directory_iterator(dir.Dir())) out.insert(e.path().filename().string());
  return out;
}

// A sysop's screen that is there, so that a local call has someone to answer it.
class SeenConsole final : public platform::Console {
 public:
  bool IsHeadless() const override { return false; }
  void Render(std::span<const std::uint8_t, 4000>, int, int) override {}
  std::optional<PcKey> ReadKey() override { return std::nullopt; }
  bool KeyWaiting() override { return false; }
};

// Runs in the scratch directory with no caller link named in the environment.
class HostModeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    before_ = fs::current_path();
    fs::current_path(dir_.Dir());
    unsetenv("QUIV_COM1");
    setenv("QUIV_CONSOLE", "none", 1);  // standard input and output are never the sysop's here
    s.Edges.Console = console_.get();
    s.Edges.UseClock(clock_);  // a pause in the call is counted, never slept
  }
  void TearDown() override {
    fs::current_path(before_);
    unsetenv("QUIV_CONSOLE");
    unsetenv("QUIV_COM1");
  }
  std::optional<HostSetup> Prepare(const std::string& name, std::string* error = nullptr) {
    std::string e;
    auto setup = PrepareHostSetup(dir_ / name, e);
    if (error) *error = e;
    return setup;
  }

  ScratchDir dir_;
  fs::path before_;
  std::unique_ptr<platform::Console> console_ = platform::Console::Headless();
  testing::FakeClock clock_;
  DoorState s;
};

TEST_F(HostModeTest, DropFilesAreFoundInTheirOrderInAnyCase) {
  EXPECT_EQ(FindHostDropFile(), std::nullopt);
  WriteFile(dir_ / "dorinfo3.def", "x");
  EXPECT_EQ(FindHostDropFile(), std::optional<std::string>("DORINFO3.DEF"));
  WriteFile(dir_ / "Door.Sys", "x");
  EXPECT_EQ(FindHostDropFile(), std::optional<std::string>("DOOR.SYS"));
  WriteFile(dir_ / "door32.sys", "x");
  EXPECT_EQ(FindHostDropFile(), std::optional<std::string>("DOOR32.SYS"));
  // An entry that is no regular file is still found, to be refused with its reason.
  fs::remove(dir_ / "door32.sys");
  fs::remove(dir_ / "Door.Sys");
  fs::create_symlink("DOOR32.SYS", dir_ / "DOOR32.SYS");
  EXPECT_EQ(FindHostDropFile(), std::optional<std::string>("DOOR32.SYS"));
}

TEST_F(HostModeTest, SetUpErrorsAreOneLineNamingTheFile) {
  struct Row {
    std::string_view Name;
    std::string File, Text, Want;
  };
  const Row rows[] = {
      {"bad line", "door32.sys", Door32("2", "x"), "door32.sys line 2: comm handle is not a number: \"x\""},
      {"not a drop file name", "exitinfo.bbs", "x",
       "exitinfo.bbs: not a DOOR32.SYS, DOOR.SYS or DORINFO<n>.DEF drop file"},
      {"too large", "door.sys", std::string(70000, 'x'), "door.sys: larger than 65536 bytes, not a drop file"},
      {"a FIFO", "fifo/door32.sys", "", "fifo/door32.sys: a FIFO, not a drop file (a regular file is expected)"},
      {"a directory", "dir/DOOR.SYS", "", "dir/DOOR.SYS: a directory, not a drop file (a regular file is expected)"},
      {"a link to itself", "loop/DORINFO1.DEF", "",
       "loop/DORINFO1.DEF: Too many levels of symbolic links, not a drop file (a regular file is expected)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    const fs::path path = dir_ / row.File;
    if (row.Name == "a FIFO") {
      fs::create_directories(path.parent_path());
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    } else if (row.Name == "a directory") {
      fs::create_directories(path);
    } else if (row.Name == "a link to itself") {
      fs::create_directories(path.parent_path());
      fs::create_symlink(path.filename(), path);
    } else {
      WriteFile(path, row.Text);
    }
    std::string error;
    EXPECT_FALSE(Prepare(row.File, &error));
    EXPECT_EQ(error, dir_ / row.Want);
  }
}

TEST_F(HostModeTest, TheLinkComesFromTheFileUnlessQuivCom1NamesOne) {
  int sv[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv), 0);
  struct Row {
    std::string_view Name;
    std::string Text;
    const char* ComOne;
    std::string Backend;
    std::size_t Notes;
  };
  const Row rows[] = {
      {"inherited socket", Door32("2", std::to_string(sv[0])), nullptr, "fd:" + std::to_string(sv[0]), 0},
      {"QUIV_COM1 wins", Door32("2", "-1"), "listen:127.0.0.1:0", "", 0},
      {"local", Door32("0", "0"), nullptr, "", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    if (row.ComOne) {
      setenv("QUIV_COM1", row.ComOne, 1);
    } else {
      unsetenv("QUIV_COM1");
    }
    WriteFile(dir_ / "door32.sys", row.Text);
    const std::optional<HostSetup> setup = Prepare("door32.sys");
    ASSERT_TRUE(setup);
    EXPECT_EQ(setup->Backend, row.Backend);
    EXPECT_EQ(setup->Notes.size(), row.Notes);
  }
  close(sv[0]);
  close(sv[1]);
}

// The whole call through RunDoor: door open's host branch, an external command and the exit
// handler, with nothing written to the node.
TEST_F(HostModeTest, ACallTakesTheDropFileAndWritesNothingBack) {
  SeenConsole sysop;
  s.Edges.Console = &sysop;
  WriteFile(dir_ / "door32.sys", Door32("0", "0", "-1"));
  s.HostMode.Host = Prepare("door32.sys");
  ASSERT_TRUE(s.HostMode.Host);
  const std::string drop = ReadFile(dir_ / "door32.sys");
  static bool ranToTheEnd;
  ranToTheEnd = false;
  const int code = RunDoor(s, dir_ / "velto", [](DoorState& st) {
    OpenDoor(st);
    RunCommand(st.Watch, st.Edges, st.Mode, st.Records, st.Link, st.Paths, st.HostMode, st.Language,
               "");  // no EXITINFO.BBS to write before nor to read after
    ranToTheEnd = true;
  });
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(ranToTheEnd);
  EXPECT_TRUE(s.Records.ExitInfoLoaded);
  EXPECT_TRUE(s.Mode.LocalMode);
  EXPECT_EQ(s.Mode.NodeNumber, 3);
  EXPECT_EQ(s.Mode.ComPortNumber, 1);
  EXPECT_TRUE(s.Mode.Terminal.Ansi);
  EXPECT_EQ(GetPString(s.Records.ExitInfo.Bytes, exitinfo::UserName), "Jane Caller");
  EXPECT_LE(GetWord(s.Records.ExitInfo.Bytes, exitinfo::TimeLimit), 1440);
  EXPECT_FALSE(s.Channels.OutputInstalled);  // the handler went on past the write-back step
  // Not even a log: unlimited minutes are how hosts say it, nothing for the sysop to mend.
  EXPECT_EQ(Names(dir_), (std::set<std::string>{"door32.sys"}));
  EXPECT_EQ(ReadFile(dir_ / "door32.sys"), drop);
}

// A local call with no sysop's screen and no monitor has nobody to answer it: refused at
// door open with one line (the log and standard error), the port never touched.
TEST_F(HostModeTest, ALocalCallNobodyCanAnswerIsRefused) {
  WriteFile(dir_ / "door32.sys", Door32("0", "-1"));
  s.HostMode.Host = Prepare("door32.sys");
  ASSERT_TRUE(s.HostMode.Host);
  static bool ranOn;
  ranOn = false;
  const int code = RunDoor(s, dir_ / "velto", [](DoorState& st) {
    OpenDoor(st);
    ranOn = true;
  });
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(ranOn);
  EXPECT_FALSE(s.Link.Fossil);
  const std::string line = dir_ / "door32.sys" +
                           ": a local call with nobody to answer it: no sysop's terminal (QUIV_CONSOLE) and no "
                           "QUIV_MONITOR; for a remote caller set QUIV_COM1";
  EXPECT_EQ(s.Edges.End.FailureLines, std::vector<std::string>{line});
  EXPECT_NE(ReadFile(dir_ / "QUIV.LOG").find(line), std::string::npos);
}

}  // namespace
}  // namespace quiv
