/*
 * Checks how the door starts and how it ends. KitInit derives the directories from the program
 * name and the working directory and fills the key table; RunDoor runs a body and turns a return,
 * a ProgramEnd, a run-time error or a stray exception into an exit code, passing through the exit
 * handler. The bodies are lambdas without captures, so tests hand them values through static
 * variables. The working directory and the request to end belong to the whole process, so the
 * fixture puts both back after each test.
 */
#include "kit/core/kit_init.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kit/util/idle.h"
#include "kit/term/door_output.h"
#include "kit/util/program_end.h"
#include "support/fake_clock.h"
#include "platform/console.h"
#include "platform/dos_file.h"
#include "platform/signals.h"

namespace quiv {
namespace {

namespace fs = std::filesystem;

// The members are public because test bodies reach them through a KitTest pointer, which C++ does
// not allow a derived test class to do with protected ones.
class KitTest : public ::testing::Test {
 public:
  void SetUp() override {
    // mkdtemp writes the generated name over the X characters, so this has to be a writable array
    // and not a pointer to a literal.
    char tmpl[] = "/tmp/quiv_kit_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    before_ = fs::current_path();
    fs::current_path(dir_);
    s.Edges.Console = console_.get();
  }
  void TearDown() override {
    platform::SetTerminateRequested(false);
    // Leave the directory before deleting it; otherwise the process would stand in one that no
    // longer exists, and asking for the current path in the next SetUp would throw.
    fs::current_path(before_);
    fs::remove_all(dir_);
  }
  // A file that cannot be opened reads as an empty string, so a missing log shows up as a failed
  // search.
  static std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // An open local call whose log goes to dir_/quiv.log and whose record can be written.
  void OpenCall(DoorState& st) {
    // The frozen clock and the generous limit keep the time limit from ending the call before the
    // test does.
    st.Mode.DoorOpen = true;
    st.Mode.LocalMode = true;
    st.Watch.ClockFrozen = true;
    SetWord(st.Records.ExitInfo.Bytes, exitinfo::TimeLimit, 1000);
    st.Edges.UseClock(clock_);
    SetPString(st.Records.Config.Bytes, config::LogFileName, dir_ + "/quiv.log");
    InstallDoorOutput(st.Channels);
  }

  std::string dir_;
  fs::path before_;
  std::unique_ptr<platform::Console> console_ = platform::Console::Headless();
  testing::FakeClock clock_;
  DoorState s;
};

TEST_F(KitTest, HomeDirIsTheProgramsDirectory) {
  struct Row {
    const char* Name;
    std::string Program;
    std::string Want;
  };
  // Everything up to and including the last separator is kept, whether that is a slash or a
  // backslash. An empty name stays empty, while a bare relative one is completed from the working
  // directory.
  const Row rows[] = {
      {"unix path", "/opt/doors/x/velto", "/opt/doors/x/"},
      {"dos path", "C:\\DOORS\\X\\PROG.EXE", "C:\\DOORS\\X\\"},
      {"no path at all", "", ""},
      {"relative name is expanded", "velto", dir_ + "/"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    DoorState st;
    KitInit(st, row.Program);
    EXPECT_EQ(st.Paths.HomeDir, row.Want);
  }
}

TEST_F(KitTest, StartAndDropDirectoriesAreWhole) {
  struct Row {
    const char* Name;
    std::string Dir;
    std::string WantDrop;
  };
  // A path beyond 255 characters does not fit a string with a one-byte length, so a cut would
  // show. Each added name has 50 characters, well within what a file system takes for one name;
  // from the 20 characters of dir_, six rounds of 51 give 326.
  std::string deep = dir_;
  while (deep.size() < 300) deep += "/" + std::string(50, 'd');
  fs::create_directories(deep);
  const Row rows[] = {
      {"ordinary", dir_, dir_ + "/"},
      {"root", "/", "/"},
      {"longer than 255", deep, deep + "/"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    fs::current_path(row.Dir);
    DoorState st;
    KitInit(st, "/x/velto");
    // The start directory carries no added slash, but the drop directory ends in exactly one, so
    // the root must not become a double slash.
    EXPECT_EQ(st.Paths.StartDir, row.Dir);
    EXPECT_EQ(st.Paths.DropDir, row.WantDrop);
  }
}

TEST_F(KitTest, HookTableHasTheSysopKeys) {
  KitInit(s, "/x/velto");
  int filled = 0;
  // The total catches an extra or a lost entry, which the spot checks of single scan codes below
  // would not notice.
  for (const auto& h : s.Keys.KeyHookTable) filled += h != nullptr;
  EXPECT_EQ(filled, 21);  // the twenty of the table and Alt-C, the chat
  for (int scan : {0x10, 0x18, 0x1F, 0x22, 0x23, 0x24, 0x26, 0x2E, 0x31, 0x48, 0x50, 0x68, 0x71}) {
    SCOPED_TRACE(scan);
    EXPECT_NE(s.Keys.KeyHookTable[static_cast<std::size_t>(scan)], nullptr);
  }
  EXPECT_EQ(s.Keys.KeyHookTable.size(), 151u);
  EXPECT_TRUE(s.Keys.HotKeysEnabled);
  EXPECT_EQ(s.Mode.NodeNumber, 1);
  // An entry runs its key on the door it was installed for: Alt-N, sysop next.
  const bool next = GetBool(s.Records.ExitInfo.Bytes, exitinfo::SysopNext);
  s.Keys.KeyHookTable[0x31]();
  EXPECT_NE(GetBool(s.Records.ExitInfo.Bytes, exitinfo::SysopNext), next);
}

// Every way out: the exit code, and the handler ran once with the start directory back.
TEST_F(KitTest, EveryEndPassesTheHandlerOnce) {
  struct Row {
    const char* Name;
    void (*Body)(DoorState&);
    int Code;
    int ErrorNumber;
  };
  static auto nested = [](DoorState&) { EndProgram(0); };
  // bad_alloc has a number of its own although it derives from std::exception, so it must be told
  // apart before the general case. The thrown int derives from nothing and needs a catch for
  // everything. An EndProgram code, such as 4, is no run-time error, so the error number stays 0.
  const Row rows[] = {
      {"return", [](DoorState&) {}, 0, 0},
      {"EndProgram from a nested call", [](DoorState& st) { nested(st); }, 0, 0},
      {"EndProgram with a code", [](DoorState&) { EndProgram(4); }, 4, 0},
      {"run-time failure", [](DoorState&) { RunTimeError(201); }, 201, 201},
      {"any exception", [](DoorState&) { throw std::runtime_error("x"); }, 217, 217},
      {"a failed allocation", [](DoorState&) { throw std::bad_alloc(); }, 203, 203},
      {"a stray throw", [](DoorState&) { throw 5; }, 217, 217},
      {"terminate signal at the next wait", [](DoorState& st) {
         platform::SetTerminateRequested(true);
         IdleWait(st.Edges, 1);
         ADD_FAILURE() << "the wait should have ended the program";
       }, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    fs::current_path(dir_);
    DoorState st;
    st.Edges.Console = console_.get();
    static void (*body)(DoorState&);
    // The lambda given to RunDoor captures nothing, so the row's body reaches it through this
    // static pointer, which must be set anew for each row.
    body = row.Body;
    const int code = RunDoor(st, "/x/velto", [](DoorState& inner) {
      // Moving away first makes the final check meaningful: only the way out can have brought the
      // start directory back.
      fs::current_path("/");
      body(inner);
    });
    // Acting on the request does not clear it, and left set it would end a later row at its first
    // wait.
    platform::SetTerminateRequested(false);
    EXPECT_EQ(code, row.Code);
    EXPECT_EQ(st.Edges.End.RunTimeErrorCode, row.ErrorNumber);
    EXPECT_TRUE(st.Edges.End.ExitHandlerRan);
    EXPECT_EQ(fs::current_path(), fs::path(dir_));
  }
}

TEST_F(KitTest, FailureLocationIsTheCallersAddress) {
  const int code = RunDoor(s, "/x/velto", [](DoorState&) { RunTimeError(201); });
  EXPECT_EQ(code, 201);
  // The address differs from build to build, so the test asks only that some location was
  // recorded.
  EXPECT_NE((s.Edges.End.ErrorSegment << 16) | s.Edges.End.ErrorOffset, 0);
}

TEST_F(KitTest, RunTimeFailureWithTheDoorOpenIsLogged) {
  // The exit handler writes the record back before it restores the channels, so this file must
  // exist for the way out to get that far.
  std::ofstream(dir_ + "/EXITINFO.BBS", std::ios::binary) << std::string(2363, '\0');
  static KitTest* self;
  self = this;
  const int code = RunDoor(s, "/x/velto", [](DoorState& st) {
    self->OpenCall(st);
    st.Paths.ExitInfoPath = self->dir_ + "/EXITINFO.BBS";
    st.Records.ExitInfoLoaded = true;
    RunTimeError(201, 0x0A1F, 0x002C);
  });
  EXPECT_EQ(code, 201);
  // OpenCall names the log quiv.log, but it is created in capitals. The address given to
  // RunTimeError appears as two groups of four hex digits, leading zeros kept.
  const std::string log = Slurp(dir_ + "/QUIV.LOG");
  EXPECT_NE(log.find("Runtime error 201 at 0A1F:002C within door, back to the BBS."), std::string::npos) << log;
  EXPECT_FALSE(s.Channels.OutputInstalled);  // the channels went back
}

// Unlike the test above, no record is loaded and no file is there. The handler's own end then
// replaces the 201 of the failure.
TEST_F(KitTest, OpenDoorWithoutARecordStopsAtTheWriteBack) {
  static KitTest* self;
  self = this;
  const int code = RunDoor(s, "/x/velto", [](DoorState& st) {
    self->OpenCall(st);
    RunTimeError(201);
  });
  // The write-back ends the program at once with 0: the channels are not put back.
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(s.Channels.OutputInstalled);
}

TEST_F(KitTest, EndingBeforeDoorOpenWritesNothing) {
  const int code = RunDoor(s, "/x/velto", [](DoorState&) { RunTimeError(2); });
  EXPECT_EQ(code, 2);
  EXPECT_FALSE(fs::exists(dir_ + "/QUIV.LOG"));
  // Checking that the whole directory is empty catches a log or record written under any name.
  EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(KitTest, AnExceptionBeforeDoorOpenIsSaidOnStandardErrorOnly) {
  const int code = RunDoor(s, "/x/velto", [](DoorState&) { throw std::runtime_error("no \"data\"\n"); });
  EXPECT_EQ(code, 217);
  // Quotes and line breaks in the exception's text are escaped, so the message stays on one line.
  EXPECT_EQ(s.Edges.End.FailureLines,
            std::vector<std::string>{"the door ended on an exception: \"no \\\"data\\\"\\n\""});
  EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(KitTest, NoTerminateWhileUnwinding) {
  // A write from a destructor on the way out must not throw a second time.
  struct WritesOnTheWayOut {
    DoorState& St;
    // Destructors are noexcept by default, so a second ProgramEnd leaving this one would call
    // std::terminate. The guard is destroyed while the first, thrown by IdleWait, is on its way
    // up.
    ~WritesOnTheWayOut() { WriteLn(St.Channels, "bye"); }
  };
  const int code = RunDoor(s, "/x/velto", [](DoorState& st) {
    InstallDoorOutput(st.Channels);
    WritesOnTheWayOut guard{st};
    platform::SetTerminateRequested(true);
    IdleWait(st.Edges, 0);
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(s.Edges.Screen.Row(1).substr(0, 3), "bye");
}

// A request to end that comes while the handler runs is not acted on there: the way out
// goes on to its end (here a line written after the waits), and the request stays set.
TEST_F(KitTest, ARequestToEndInsideTheHandlerLetsItFinish) {
  const int code = RunDoor(s, "/x/velto", [](DoorState& st) {
    InstallDoorOutput(st.Channels);
    // Set by hand, this flag makes the waits below return; without it the first would throw and
    // the last line would never be written.
    st.Edges.End.ExitHandlerRan = true;  // as inside ExitHandler
    platform::SetTerminateRequested(true);
    IdleWait(st.Edges, 0);
    CheckTerminateRequest(st.Edges);
    WriteLn(st.Channels, "after the waits");
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(s.Edges.Screen.Row(1).substr(0, 15), "after the waits");
  EXPECT_TRUE(platform::TerminateRequested());
}

}  // namespace
}  // namespace quiv
