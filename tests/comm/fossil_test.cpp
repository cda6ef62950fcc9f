#include "kit/comm/fossil.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "kit/core/kit_init.h"
#include "kit/util/program_end.h"
#include "platform/fossil_driver.h"

namespace quiv {
namespace {

using Log = std::vector<std::string>;

// Records every driver call as one short line; the status word is whatever the test sets.
class RecordingDriver : public platform::FossilDriver {
 public:
  explicit RecordingDriver(Log& log) : log_(log) {}
  std::uint16_t Init() override { log_.push_back("init"); return InitAnswer; }
  void Deinit() override { log_.push_back("deinit"); }
  std::uint16_t Status() override { log_.push_back("status"); return StatusWord; }
  std::uint16_t LastStatus() override { return StatusWord; }
  void Transmit(std::uint8_t ch) override {
    log_.push_back(std::string("tx ") + static_cast<char>(ch));
    if (DropCarrierAfter > 0 && --DropCarrierAfter == 0) StatusWord &= ~platform::kStatusCarrier;
  }
  std::uint8_t Receive() override {
    log_.push_back("rx");
    const std::uint8_t b = Input.empty() ? 0 : Input.front();
    if (!Input.empty()) Input.pop_front();
    return b;
  }
  void SetDtr(bool raise) override { log_.push_back(raise ? "dtr 1" : "dtr 0"); }
  void PurgeOutput() override { log_.push_back("purge"); }
  void Break(bool on) override { log_.push_back(on ? "break 1" : "break 0"); }
  void WaitOutputDrained() override { log_.push_back("drain"); }
  void Pause(int ms) override { log_.push_back("pause " + std::to_string(ms)); }

  std::uint16_t InitAnswer = platform::kFossilSignature;
  std::uint16_t StatusWord = platform::kStatusCarrier | platform::kStatusOutputEmpty;
  int DropCarrierAfter = 0;
  std::deque<std::uint8_t> Input;

 private:
  Log& log_;
};

struct FossilPort : ::testing::Test {
  FossilPort() {
    s.FossilFactory = [this](std::uint16_t port) {
      made.push_back(port);
      auto d = std::make_unique<RecordingDriver>(log);
      d->InitAnswer = initAnswer;
      return d;
    };
    SetPString(s.ExitInfo.Bytes, exitinfo::UserName, "Ann Caller");
  }
  RecordingDriver& Open(std::uint16_t port = 0) {
    SetFossilPort(s, port);
    InitFossil(s, s);
    log.clear();
    return static_cast<RecordingDriver&>(*s.Fossil);
  }
  DoorState s;
  Log log;
  std::vector<std::uint16_t> made;
  std::uint16_t initAnswer = platform::kFossilSignature;
};

TEST_F(FossilPort, NoPortMakesEveryRoutineANoOp) {
  // A driver exists, but port 255 must never reach it.
  s.Fossil = std::make_unique<RecordingDriver>(log);
  s.Port = 255;
  InitFossil(s, s);
  DeinitFossil(s);
  EXPECT_EQ(FossilStatus(s), 0);
  EXPECT_FALSE(CarrierPresent(s));
  EXPECT_FALSE(RemoteCharReady(s, s));
  EXPECT_EQ(ReceiveRemoteChar(s, s), 0);
  SendRemoteString(s, s, "abc");
  WaitOutputDrained(s);
  s.ModemConfig.Bytes[10] = 1;
  PurgeRemoteOutput(s, s);
  SetDtr(s, false);
  EXPECT_EQ(log, Log{});
  EXPECT_TRUE(made.empty());
}

TEST_F(FossilPort, StatusMasksDecideCarrierAndInput) {
  struct Row {
    const char* Name;
    std::uint16_t Word;
    bool Carrier;
    bool Ready;
  };
  const Row rows[] = {
      {"nothing", 0x0000, false, false},
      {"carrier only", 0x0080, true, false},
      {"data only", 0x0100, false, true},
      {"every other bit", 0xFE7F, false, false},
      {"both among others", 0x6180, true, true},
  };
  RecordingDriver& d = Open();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    d.StatusWord = row.Word;
    EXPECT_EQ(FossilStatus(s), row.Word);
    EXPECT_EQ(CarrierPresent(s), row.Carrier);
    EXPECT_EQ(RemoteCharReady(s, s), row.Ready);
  }
}

TEST_F(FossilPort, SendingDependsOnCarrierAndMode) {
  struct Row {
    const char* Name;
    bool Local;
    std::uint16_t Word;
    int DropAfter;
    Log Want;
  };
  const Row rows[] = {
      {"remote with carrier", false, 0x0080, 0, {"tx a", "tx b", "tx c"}},
      {"no carrier", false, 0x0000, 0, {}},
      {"local mode", true, 0x0080, 0, {}},
      {"carrier lost after the first", false, 0x0080, 1, {"tx a"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    RecordingDriver& d = Open();
    s.LocalMode = row.Local;
    d.StatusWord = row.Word;
    d.DropCarrierAfter = row.DropAfter;
    SendRemoteString(s, s, "abc");
    SendRemoteString(s, s, "");
    EXPECT_EQ(log, row.Want);
  }
}

TEST_F(FossilPort, ReceiveAndLineControlReachTheDriver) {
  RecordingDriver& d = Open();
  d.Input = {'x'};
  EXPECT_EQ(ReceiveRemoteChar(s, s), 'x');
  SetDtr(s, false);
  WaitOutputDrained(s);
  DeinitFossil(s);
  EXPECT_EQ(log, (Log{"rx", "dtr 0", "drain", "deinit"}));
}

TEST_F(FossilPort, PurgeSendsABreakOnlyWhenModemConfigAsks) {
  Open();
  PurgeRemoteOutput(s, s);
  EXPECT_EQ(log, Log{"purge"});
  log.clear();
  SetByte(s.ModemConfig.Bytes, modem::SendBreak, 1);
  PurgeRemoteOutput(s, s);
  EXPECT_EQ(log, (Log{"purge", "break 1", "pause 250", "break 0", "pause 250"}));
}

TEST_F(FossilPort, OpenDoorPortChoosesThePort) {
  struct Row {
    const char* Name;
    bool Local;
    const char* User;
    std::uint8_t Com;
    std::vector<std::uint16_t> Made;
    std::uint16_t Port;
  };
  const Row rows[] = {
      {"COM2", false, "Ann", 2, {1}, 1},
      {"COM1", false, "Ann", 1, {0}, 0},
      {"local mode", true, "Ann", 2, {}, 255},
      {"no caller", false, "", 2, {}, 255},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    made.clear();
    s.Port = 255;
    s.Fossil.reset();
    s.LocalMode = row.Local;
    s.ComPortNumber = row.Com;
    SetPString(s.ExitInfo.Bytes, exitinfo::UserName, row.User);
    OpenDoorPort(s, s, s, s);
    EXPECT_EQ(made, row.Made);
    EXPECT_EQ(s.Port, row.Port);
  }
}

// A remote call on COM0 (or with no port read) is DORINFO1.DEF's fault: the fossil message,
// the file's reason for the log and standard error, and no driver for port 65535.
TEST_F(FossilPort, ARemoteCallWithoutAPortFailsAsAnInitNamingTheDropFile) {
  s.ComPortNumber = 0;
  s.ComPortProblem = "/bbs/DORINFO1.DEF line 4 \"COM0\": no COM port";
  SetPString(s.ExitInfo.Bytes, exitinfo::UserName, "Ann");
  int code = -1;
  try {
    OpenDoorPort(s, s, s, s);
  } catch (const ProgramEnd& e) {
    code = e.Code;
  }
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(made.empty());
  EXPECT_EQ(s.Port, 255);
  EXPECT_EQ(s.Screen.Row(1).substr(0, 36), "Unable to initialize fossil driver!!");
  EXPECT_EQ(s.FailureLines, std::vector<std::string>{s.ComPortProblem});
}

TEST_F(FossilPort, ReopeningThePortKeepsItsDriver) {
  s.ComPortNumber = 1;
  OpenDoorPort(s, s, s, s);
  DeinitFossil(s);
  OpenDoorPort(s, s, s, s);
  EXPECT_EQ(made, std::vector<std::uint16_t>{0});
  EXPECT_EQ(log, (Log{"init", "deinit", "init"}));
}

TEST_F(FossilPort, FailedInitShowsTheMessageAndEndsWithCodeZero) {
  struct Row {
    const char* Name;
    bool NoDriver;
    std::uint16_t Answer;
  };
  const Row rows[] = {
      {"wrong answer", false, 0x1953},
      {"zero", false, 0},
      {"no driver at all", true, 0x1954},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    DoorState t;
    initAnswer = row.Answer;
    t.FossilFactory = [&](std::uint16_t) -> std::unique_ptr<platform::FossilDriver> {
      if (row.NoDriver) return nullptr;
      auto d = std::make_unique<RecordingDriver>(log);
      d->InitAnswer = initAnswer;
      return d;
    };
    SetFossilPort(t, 0);
    int code = -1;
    try {
      InitFossil(t, t);
    } catch (const ProgramEnd& e) {
      code = e.Code;
    }
    EXPECT_EQ(code, 0);
    EXPECT_EQ(t.Screen.Row(1).substr(0, 36), "Unable to initialize fossil driver!!");
    EXPECT_EQ(t.Screen.CursorY(), 2);  // the line break, then the bells on the next line
    EXPECT_EQ(t.Screen.Bells(), 3u);
  }
}

TEST_F(FossilPort, TheExitPathDrainsThenReleases) {
  struct Row {
    const char* Name;
    bool Open;
    bool Local;
    std::uint16_t Word;
    Log Want;
  };
  const Row rows[] = {
      {"remote with carrier", true, false, 0x0080, {"status", "drain", "deinit"}},
      {"remote, carrier gone", true, false, 0x0000, {"status", "deinit"}},
      {"door never opened", false, false, 0x0080, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    DoorState t;
    t.FossilFactory = s.FossilFactory;
    SetFossilPort(t, 0);
    InitFossil(t, t);
    log.clear();
    static_cast<RecordingDriver&>(*t.Fossil).StatusWord = row.Word;
    t.DoorOpen = row.Open;
    t.LocalMode = row.Local;
    try {
      ExitHandler(t);
    } catch (const ProgramEnd&) {
      // No EXITINFO.BBS was loaded to write back; the port steps came before that.
    }
    EXPECT_EQ(log, row.Want);
  }
}

}  // namespace
}  // namespace quiv

namespace quiv {
namespace {

// The bytes the driver was given, from the "tx" lines of the log.
std::string Sent(const Log& log) {
  std::string out;
  for (const std::string& line : log)
    if (line.starts_with("tx ")) out += line.substr(3);
  return out;
}

TEST_F(FossilPort, Utf8CallerGetsTextConvertedOnBothRoadsButNeverAnAvatarCaller) {
  struct Row {
    std::string_view Name;
    bool Utf8, Avatar;
    std::string Want;
  };
  const Row rows[] = {
      {"code page 437 caller", false, false, "\x1B[1m\xDB\xDB"},
      {"UTF-8 ANSI caller", true, false, "\x1B[1m\xE2\x96\x88\xE2\x96\x88"},
      {"UTF-8 setting, AVATAR caller", true, true, "\x1B[1m\xDB\xDB"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    RecordingDriver& d = Open();
    s.CallerUtf8 = row.Utf8;
    s.AvatarOn = row.Avatar;
    SendRemoteString(s, s, "\x1B[1m\xDB");
    SendRemoteChar(s, s, 0xDB);
    EXPECT_EQ(Sent(log), row.Want);
    // The caller types e acute and a cursor key.
    d.StatusWord |= platform::kStatusInputReady;
    for (char c : std::string_view("\xC3\xA9\x1B[A")) d.Input.push_back(static_cast<std::uint8_t>(c));
    std::string got;
    while (!d.Input.empty() || !s.CallerDecoded.empty()) {
      ASSERT_TRUE(RemoteCharReady(s, s));
      got.push_back(static_cast<char>(ReceiveRemoteChar(s, s)));
    }
    EXPECT_EQ(got, row.Utf8 && !row.Avatar ? "\x82\x1B[A" : "\xC3\xA9\x1B[A");
  }
}

// Input ready exactly while bytes wait, as a real driver reports it.
class QueueDriver : public RecordingDriver {
 public:
  using RecordingDriver::RecordingDriver;
  std::uint16_t Status() override {
    return static_cast<std::uint16_t>(StatusWord | (Input.empty() ? 0 : platform::kStatusInputReady));
  }
};

TEST_F(FossilPort, HalfACharacterWaitsForTheRest) {
  s.FossilFactory = [this](std::uint16_t) { return std::make_unique<QueueDriver>(log); };
  RecordingDriver& d = Open();
  s.CallerUtf8 = true;
  d.Input = {0xE2, 0x96};
  EXPECT_FALSE(RemoteCharReady(s, s));
  EXPECT_TRUE(d.Input.empty());  // both bytes taken into the converter
  d.Input = {0x88, 'x'};
  ASSERT_TRUE(RemoteCharReady(s, s));
  EXPECT_EQ(ReceiveRemoteChar(s, s), 0xDB);
  ASSERT_TRUE(RemoteCharReady(s, s));
  EXPECT_EQ(ReceiveRemoteChar(s, s), 'x');
  EXPECT_FALSE(RemoteCharReady(s, s));
}

}  // namespace
}  // namespace quiv
