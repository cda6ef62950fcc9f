/*
 * Runs the port layer against a driver that logs its calls, so opening, sending, receiving and
 * closing can be checked without a serial line. The fixture's factory builds that driver when the
 * layer asks for one and notes the port number it was asked for. Tests then set the driver's
 * status word or input, call the layer, and compare the log, the link's port and the recorded
 * events. Port 255 stands for no port throughout, and a failed start is seen as a ProgramEnd
 * exception. The later tests cover the conversion between UTF-8 and code page 437 in both
 * directions.
 */
#include "kit/bbsfiles/call_slices.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "comm/recording_driver.h"
#include "kit/comm/fossil.h"
#include "kit/comm/link_slice.h"
#include "kit/util/door_edges.h"
#include "kit/util/program_end.h"
#include "platform/console.h"
#include "platform/fossil_driver.h"
#include "support/recording_events.h"

namespace quiv {
namespace {

using testing::Log;
using testing::RecordingDriver;

// The parts the port layer is handed: the call's mode and records, the link, and the edges,
// whose events are recorded.
struct PortParts {
  // The edges point at a member of this same object, so a PortParts must stay where it was built.
  PortParts() { edges.Events = &events; }
  CallMode mode;
  CallRecords records;
  LinkSlice link;
  DoorEdges edges;
  testing::RecordingEvents events;
};

struct FossilPort : ::testing::Test {
  FossilPort() {
    // The answer is copied into the driver when it is made, so a test has to change initAnswer
    // before the port is opened.
    s.edges.FossilFactory = [this](std::uint16_t port) {
      made.push_back(port);
      auto d = std::make_unique<RecordingDriver>(log);
      d->InitAnswer = initAnswer;
      return d;
    };
    // An empty name counts as no caller, and OpenDoorPort would then choose no port.
    SetPString(s.records.ExitInfo.Bytes, exitinfo::UserName, "Ann Caller");
  }
  // Opens the port directly, without the choice OpenDoorPort makes. The log is cleared so that
  // expected logs need not begin with "init". The cast holds only while the factory makes a
  // RecordingDriver or a class derived from it.
  RecordingDriver& Open(std::uint16_t port = 0) {
    SetFossilPort(s.link, port);
    InitFossil(s.link, s.mode, s.edges);
    log.clear();
    return static_cast<RecordingDriver&>(*s.link.Fossil);
  }
  PortParts s;
  Log log;
  std::vector<std::uint16_t> made;
  std::uint16_t initAnswer = platform::kFossilSignature;
};

TEST_F(FossilPort, NoPortMakesEveryRoutineANoOp) {
  // A driver exists, but port 255 must never reach it.
  s.link.Fossil = std::make_unique<RecordingDriver>(log);
  s.link.Port = 255;
  InitFossil(s.link, s.mode, s.edges);
  DeinitFossil(s.link);
  EXPECT_EQ(FossilStatus(s.link), 0);
  EXPECT_FALSE(CarrierPresent(s.link));
  EXPECT_FALSE(RemoteCharReady(s.mode, s.link));
  EXPECT_EQ(ReceiveRemoteChar(s.mode, s.link), 0);
  SendRemoteString(s.mode, s.link, "abc");
  WaitOutputDrained(s.link);
  s.records.ModemConfig.Bytes[10] = 1;
  PurgeRemoteOutput(s.records, s.link);
  SetDtr(s.link, false);
  // One empty log covers all the calls above, including the init and deinit.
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
  // Carrier is bit 0x0080 and waiting input is bit 0x0100. 0xFE7F sets all the bits except these
  // two and must give neither; 0x6180 is 0x6000 with both added.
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
    EXPECT_EQ(FossilStatus(s.link), row.Word);
    EXPECT_EQ(CarrierPresent(s.link), row.Carrier);
    EXPECT_EQ(RemoteCharReady(s.mode, s.link), row.Ready);
  }
}

TEST_F(FossilPort, SendingDependsOnCarrierAndMode) {
  struct Row {
    const char* Name;
    bool Local;
    std::uint16_t Word;
    // Characters sent before the driver drops the carrier; 0 leaves it up.
    int DropAfter;
    Log Want;
  };
  // The last row shows that carrier is looked at again for each character: once it is gone after
  // "a", "b" and "c" are not sent.
  const Row rows[] = {
      {"remote with carrier", false, 0x0080, 0, {"tx a", "tx b", "tx c"}},
      {"no carrier", false, 0x0000, 0, {}},
      {"local mode", true, 0x0080, 0, {}},
      {"carrier lost after the first", false, 0x0080, 1, {"tx a"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    RecordingDriver& d = Open();
    // All three settings are written in every row, because the fixture lives through the whole
    // loop and would keep those of the row before.
    s.mode.LocalMode = row.Local;
    d.StatusWord = row.Word;
    d.DropCarrierAfter = row.DropAfter;
    SendRemoteString(s.mode, s.link, "abc");
    SendRemoteString(s.mode, s.link, "");
    EXPECT_EQ(log, row.Want);
  }
}

TEST_F(FossilPort, ReceiveAndLineControlReachTheDriver) {
  RecordingDriver& d = Open();
  d.Input = {'x'};
  EXPECT_EQ(ReceiveRemoteChar(s.mode, s.link), 'x');
  SetDtr(s.link, false);
  WaitOutputDrained(s.link);
  DeinitFossil(s.link);
  EXPECT_EQ(log, (Log{"rx", "dtr 0", "drain", "deinit"}));
}

TEST_F(FossilPort, PurgeSendsABreakOnlyWhenModemConfigAsks) {
  // The modem record has not asked for a break yet, so the first purge must log nothing more.
  Open();
  PurgeRemoteOutput(s.records, s.link);
  EXPECT_EQ(log, Log{"purge"});
  log.clear();
  SetByte(s.records.ModemConfig.Bytes, modem::SendBreak, 1);
  PurgeRemoteOutput(s.records, s.link);
  // The break has to be switched off again after the first pause, and the second pause follows
  // before the routine returns.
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
  // ComPortNumber counts from 1 and the driver's ports from 0, so COM2 opens port 1. A local call
  // or an empty user name opens nothing, even with a COM number at hand.
  const Row rows[] = {
      {"COM2", false, "Ann", 2, {1}, 1},
      {"COM1", false, "Ann", 1, {0}, 0},
      {"local mode", true, "Ann", 2, {}, 255},
      {"no caller", false, "", 2, {}, 255},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    made.clear();
    // Port and driver are both put back, since a link that still has its driver does not ask the
    // factory for another and Made would stay empty.
    s.link.Port = 255;
    s.link.Fossil.reset();
    s.mode.LocalMode = row.Local;
    s.mode.ComPortNumber = row.Com;
    SetPString(s.records.ExitInfo.Bytes, exitinfo::UserName, row.User);
    OpenDoorPort(s.mode, s.records, s.link, s.edges);
    EXPECT_EQ(made, row.Made);
    EXPECT_EQ(s.link.Port, row.Port);
  }
}

// A remote call on COM0 (or with no port read) is DORINFO1.DEF's fault: the fossil message,
// the file's reason for the log and standard error, and no driver for port 65535.
TEST_F(FossilPort, ARemoteCallWithoutAPortFailsAsAnInitNamingTheDropFile) {
  s.mode.ComPortNumber = 0;
  s.mode.ComPortProblem = "/bbs/DORINFO1.DEF line 4 \"COM0\": no COM port";
  SetPString(s.records.ExitInfo.Bytes, exitinfo::UserName, "Ann");
  // Starts at -1 so that a call which returns without throwing is not mistaken for an end with
  // code 0.
  int code = -1;
  try {
    OpenDoorPort(s.mode, s.records, s.link, s.edges);
  } catch (const ProgramEnd& e) {
    code = e.Code;
  }
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(made.empty());
  EXPECT_EQ(s.link.Port, 255);
  // The reason comes first, then the message for the screen, then three bell characters.
  EXPECT_EQ(s.events.Told, (std::vector<std::string>{"failure " + s.mode.ComPortProblem,
                                                      "line Unable to initialize fossil driver!!", "text \a\a\a"}));
}

TEST_F(FossilPort, ReopeningThePortKeepsItsDriver) {
  s.mode.ComPortNumber = 1;
  OpenDoorPort(s.mode, s.records, s.link, s.edges);
  DeinitFossil(s.link);
  OpenDoorPort(s.mode, s.records, s.link, s.edges);
  // The factory ran once although the log holds two inits: closing the port leaves the driver in
  // the link for the next opening.
  EXPECT_EQ(made, std::vector<std::uint16_t>{0});
  EXPECT_EQ(log, (Log{"init", "deinit", "init"}));
}

TEST_F(FossilPort, FailedInitShowsTheMessageAndEndsWithCodeZero) {
  struct Row {
    const char* Name;
    bool NoDriver;
    std::uint16_t Answer;
  };
  // The last row carries the right signature, but the factory returns null before using it; a
  // missing driver must end the same way as a wrong answer.
  const Row rows[] = {
      {"wrong answer", false, 0x1953},
      {"zero", false, 0},
      {"no driver at all", true, 0x1954},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    // New parts for each row, so no driver or event from an earlier failure is left in them.
    PortParts t;
    initAnswer = row.Answer;
    t.edges.FossilFactory = [&](std::uint16_t) -> std::unique_ptr<platform::FossilDriver> {
      if (row.NoDriver) return nullptr;
      auto d = std::make_unique<RecordingDriver>(log);
      d->InitAnswer = initAnswer;
      return d;
    };
    SetFossilPort(t.link, 0);
    int code = -1;
    try {
      InitFossil(t.link, t.mode, t.edges);
    } catch (const ProgramEnd& e) {
      code = e.Code;
    }
    EXPECT_EQ(code, 0);
    // No "failure" entry here, unlike a call without a port, which has a drop file to blame.
    EXPECT_EQ(t.events.Told, (std::vector<std::string>{"line Unable to initialize fossil driver!!", "text \a\a\a"}));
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
  // 0xDB is the full block in code page 437, U+2588, which is E2 96 88 in UTF-8. It appears twice
  // because it is sent once within a string and once as a single character. The escape sequence is
  // plain ASCII and comes through unchanged.
  const Row rows[] = {
      {"code page 437 caller", false, false, "\x1B[1m\xDB\xDB"},
      {"UTF-8 ANSI caller", true, false, "\x1B[1m\xE2\x96\x88\xE2\x96\x88"},
      {"UTF-8 setting, AVATAR caller", true, true, "\x1B[1m\xDB\xDB"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    RecordingDriver& d = Open();
    s.mode.Terminal.Utf8 = row.Utf8;
    s.mode.Terminal.Avatar = row.Avatar;
    SendRemoteString(s.mode, s.link, "\x1B[1m\xDB");
    SendRemoteChar(s.mode, s.link, 0xDB);
    EXPECT_EQ(Sent(log), row.Want);
    // The caller types e acute and a cursor key.
    d.StatusWord |= platform::kStatusInputReady;
    for (char c : std::string_view("\xC3\xA9\x1B[A")) d.Input.push_back(static_cast<std::uint8_t>(c));
    std::string got;
    // Converted characters can still wait in the link after the driver's queue has run dry, so
    // both must be empty. The assertion inside also keeps the loop from spinning if input is never
    // reported ready.
    while (!d.Input.empty() || !s.link.CallerDecoded.empty()) {
      ASSERT_TRUE(RemoteCharReady(s.mode, s.link));
      got.push_back(static_cast<char>(ReceiveRemoteChar(s.mode, s.link)));
    }
    // E acute is C3 A9 in UTF-8 and 0x82 in code page 437. An AVATAR caller's bytes arrive as
    // typed, whatever the UTF-8 setting says.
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
  // Must be in place before Open, which calls the factory.
  s.edges.FossilFactory = [this](std::uint16_t) { return std::make_unique<QueueDriver>(log); };
  RecordingDriver& d = Open();
  s.mode.Terminal.Utf8 = true;
  d.Input = {0xE2, 0x96};
  EXPECT_FALSE(RemoteCharReady(s.mode, s.link));
  EXPECT_TRUE(d.Input.empty());  // both bytes taken into the converter
  // 88 completes the E2 96 kept from the earlier call, giving the full block 0xDB; the x behind it
  // must neither be lost nor overtake it.
  d.Input = {0x88, 'x'};
  ASSERT_TRUE(RemoteCharReady(s.mode, s.link));
  EXPECT_EQ(ReceiveRemoteChar(s.mode, s.link), 0xDB);
  ASSERT_TRUE(RemoteCharReady(s.mode, s.link));
  EXPECT_EQ(ReceiveRemoteChar(s.mode, s.link), 'x');
  EXPECT_FALSE(RemoteCharReady(s.mode, s.link));
}

}  // namespace
}  // namespace quiv
