// The caller's side of the key stream, through the port layer over a fake driver.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "clock_fixture.h"
#include "fake_link.h"
#include "kit/input/key_input.h"
#include "kit/input/watchdog.h"
#include "platform/signals.h"

namespace quiv {
namespace {

using namespace std::string_literals;

class RemoteInputTest : public testing::ClockTest {
 protected:
  void SetUp() override {
    ClockTest::SetUp();
    s.LocalMode = false;
    auto link = std::make_unique<testing::FakeLink>();
    link_ = link.get();
    s.Fossil = std::move(link);
    s.Port = 0;
    s.FossilPort = 0;
    char dir[] = "/tmp/quiv-input-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
    log_ = dir_ + "/door.log";
    std::ofstream(log_).flush();
    SetPString(s.Config.Bytes, config::LogFileName, log_);
  }
  void TearDown() override {
    unlink(log_.c_str());
    rmdir(dir_.c_str());
    ClockTest::TearDown();
  }
  std::string Take(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out.push_back(static_cast<char>(GetKey(s, s, s, s, s, s)));
    return out;
  }
  std::string Log() const {
    std::ifstream in(log_);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }

  testing::FakeLink* link_ = nullptr;
  std::string dir_;
  std::string log_;
};

TEST_F(RemoteInputTest, CursorSequenceBecomesZeroAndScanCode) {
  link_->Send("\x1B[A");
  EXPECT_TRUE(KeyAvailable(s, s, s, s, s, s));  // the whole sequence is here: one poll takes it
  EXPECT_EQ(s.RemoteKeys, "\0\x48"s);
  EXPECT_EQ(Take(2), "\0\x48"s);
  EXPECT_FALSE(s.LastKeyLocal);
}

TEST_F(RemoteInputTest, EscThenOtherByteIsTwoKeys) {
  link_->Send("\x1Bx");
  EXPECT_EQ(Take(2), "\x1Bx");
}

TEST_F(RemoteInputTest, LoneEscComesAfterHundredMs) {
  msStep = 7;  // each look at the clock finds 7 ms more
  link_->Send("\x1B");
  EXPECT_FALSE(KeyAvailable(s, s, s, s, s, s));
  EXPECT_EQ(s.RemoteKeys, "");
  const std::int64_t at = ms;
  EXPECT_EQ(GetKey(s, s, s, s, s, s), 0x1B);
  EXPECT_GE(ms - at, 100);
  EXPECT_LE(ms - at, 100 + 2 * 7);
  // A byte within the time makes a pair instead.
  link_->Send("\x1B");
  KeyAvailable(s, s, s, s, s, s);
  ms += 99;
  link_->Send("x");
  EXPECT_EQ(GetKey(s, s, s, s, s, s), 0x1B);
  EXPECT_EQ(GetKey(s, s, s, s, s, s), 'x');
}

TEST_F(RemoteInputTest, FlushKeysTakesAHeldEscWithTheRest) {
  msStep = 7;
  link_->Send("ab\x1B");
  FlushKeys(s, s, s, s, s, s);
  EXPECT_EQ(s.RemoteKeys, "");
  EXPECT_FALSE(s.RemoteDecoder.Pending());
  link_->Send("c");
  EXPECT_EQ(GetKey(s, s, s, s, s, s), 'c');
}

TEST_F(RemoteInputTest, SequenceArrivingByteByByteIsStillOneKey) {
  link_->Drip("\x1B[D\x1B[Kq", 3);
  EXPECT_EQ(Take(5), "\0\x4B\0\x4Fq"s);
}

TEST_F(RemoteInputTest, EscBracketWaitsForItsFinalByteWhileTheWatchdogRuns) {
  step = 50;
  link_->Send("\x1B[");
  for (int i = 0; i < 100; ++i) EXPECT_FALSE(KeyAvailable(s, s, s, s, s, s));
  EXPECT_GT(s.InactivityTicks, 0);
  link_->Send("C");
  EXPECT_EQ(Take(2), "\0\x4D"s);
}

TEST_F(RemoteInputTest, ZeroWithoutScanCodeIsDroppedAfterItsPolls) {
  link_->Send("\0"s);
  const int before = link_->Services;
  EXPECT_FALSE(KeyAvailable(s, s, s, s, s, s));
  EXPECT_EQ(s.RemoteKeys, "");
  EXPECT_EQ(link_->Services - before, 1 + 255);
  link_->Send("\0\x3B"s);
  EXPECT_EQ(Take(2), "\0\x3B"s);
}

TEST_F(RemoteInputTest, ScanCodeFollowingWithinThePollsIsKept) {
  link_->Send("\0"s);
  link_->Drip("\x50", 200);
  EXPECT_TRUE(KeyAvailable(s, s, s, s, s, s));
  EXPECT_EQ(s.RemoteKeys, "\0\x50"s);
}

TEST_F(RemoteInputTest, RemoteInputNeverReachesHotKeysOrPages) {
  bool ran = false;
  auto run = [&ran] { ran = true; };
  s.KeyHookTable[0x23] = HotKeyHandler::Calling(run);
  link_->Send("\0\x23\0\x3B\x1B#"s);
  EXPECT_EQ(Take(6), "\0\x23\0\x3B\x1B#"s);
  EXPECT_FALSE(ran);
}

TEST_F(RemoteInputTest, LocalModeDoesNotReadTheModem) {
  s.LocalMode = true;
  link_->Send("abc");
  EXPECT_FALSE(KeyAvailable(s, s, s, s, s, s));
  EXPECT_EQ(link_->In.size(), 3u);
}

TEST_F(RemoteInputTest, FloodCannotStarveTheSysopOrOverfillTheBuffer) {
  struct Row {
    const char* Name;
    std::string Unit;
  };
  const Row rows[] = {
      {"cursor keys", "\x1B[A"},
      {"unknown sequences", "\x1B[Z"},
      {"unknown numbered sequences", "\x1B[4Z"},
      {"NUL pairs", "\0\0"s},
      {"plain bytes", "x"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    s.RemoteKeys.clear();
    s.LocalKeys.clear();
    s.RemoteDecoder.Reset();
    s.RemoteScanPending = false;
    link_->In.clear();
    std::string flood;
    while (flood.size() < (1u << 20)) flood += row.Unit;
    link_->Send(flood);
    const int before = readings;
    for (int i = 0; i < 1000; ++i) {
      KeyAvailable(s, s, s, s, s, s);
      // Filled only below the limit, by at most one translation.
      ASSERT_LE(s.RemoteKeys.size(), kKeyBufferLimit - 1 + KeyDecoder::kLongestTranslation);
    }
    EXPECT_GE(readings - before, 1000);  // the watchdog ran on every poll
    console_->PushKey({'L', 0});
    std::string got;
    while (got.find('L') == std::string::npos && got.size() < 300) got.push_back(static_cast<char>(GetKey(s, s, s, s, s, s)));
    // The sysop's key is next, or next after the caller's pending scan code.
    EXPECT_LE(got.size(), 2u);
    EXPECT_EQ(got.back(), 'L');
  }
}

TEST_F(RemoteInputTest, CarrierLossEndsTheCallWithItsLogLine) {
  Watchdog(s, s, s, s, s, s);
  link_->Carrier = false;
  EXPECT_TRUE(Ends([&] { KeyAvailable(s, s, s, s, s, s); }));
  EXPECT_NE(Log().find("Carrier lost."), std::string::npos) << Log();
}

TEST_F(RemoteInputTest, HangUpFoundByThePollEndsThatPoll) {
  Watchdog(s, s, s, s, s, s);
  link_->HangUpAtService = link_->Services + 1;
  EXPECT_TRUE(Ends([&] { KeyAvailable(s, s, s, s, s, s); }));
  EXPECT_NE(Log().find("Carrier lost."), std::string::npos) << Log();
}

TEST_F(RemoteInputTest, CarrierLossIsSeenWhileTheCallersKeysWaitUnread) {
  s.RemoteKeys = std::string(250, 'k');
  link_->Send("more");
  KeyAvailable(s, s, s, s, s, s);
  const int services = link_->Services;
  KeyAvailable(s, s, s, s, s, s);
  EXPECT_GT(link_->Services, services);  // the link is still serviced
  link_->Carrier = false;
  EXPECT_TRUE(Ends([&] { KeyAvailable(s, s, s, s, s, s); }));
}

TEST_F(RemoteInputTest, NoCarrierAtTheFirstPassEndsTheCall) {
  link_->Carrier = false;
  EXPECT_TRUE(Ends([&] { Watchdog(s, s, s, s, s, s); }));
}

TEST_F(RemoteInputTest, InactivityDisconnectLogsDropsDtrAndDrains) {
  s.InactivityHook = DefaultInactivityHook();
  KeyAvailable(s, s, s, s, s, s);
  bool ended = false;
  for (int i = 0; i < 4 && !ended; ++i) {
    ticks += 1093;
    ended = Ends([&] { KeyAvailable(s, s, s, s, s, s); });
  }
  EXPECT_TRUE(ended);
  EXPECT_EQ(link_->DtrDrops, 1);
  EXPECT_EQ(link_->Drains, 1);
  EXPECT_NE(Log().find("Keyboard inactivity timeout. User disconnected."), std::string::npos) << Log();
}

TEST_F(RemoteInputTest, TimeUpNoticeIsDrainedBeforeTheEnd) {
  s.TimeWarningHook = DefaultTimeWarningHook();
  SetWordField(exitinfo::TimeLimit, 1);
  Watchdog(s, s, s, s, s, s);
  ticks += TicksPerMinute;
  EXPECT_TRUE(Ends([&] { Watchdog(s, s, s, s, s, s); }));
  EXPECT_EQ(link_->Drains, 1);
}

}  // namespace
}  // namespace quiv

namespace quiv {
namespace {

// Signals reach the watchdog as flags; each row sets one and expects the orderly end.
TEST_F(RemoteInputTest, SignalsEndTheCallInEitherMode) {
  struct Row {
    const char* Name;
    bool Local;
    bool Hangup;
    const char* LogLine;
  };
  const Row rows[] = {
      {"hang-up, remote", false, true, "Carrier lost."},
      {"hang-up, local", true, true, "Carrier lost."},
      {"terminate, remote", false, false, nullptr},
      {"terminate, local", true, false, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    s.LocalMode = row.Local;
    std::ofstream(log_, std::ios::trunc).flush();
    EXPECT_FALSE(Ends([&] { Watchdog(s, s, s, s, s, s); }));
    if (row.Hangup)
      platform::SetHangupSignalled(true);
    else
      platform::SetTerminateRequested(true);
    const bool ended = Ends([&] { Watchdog(s, s, s, s, s, s); });
    platform::SetHangupSignalled(false);
    platform::SetTerminateRequested(false);
    EXPECT_TRUE(ended);
    if (row.LogLine)
      EXPECT_NE(Log().find(row.LogLine), std::string::npos) << Log();
    else
      EXPECT_EQ(Log(), "");
  }
}

}  // namespace
}  // namespace quiv

namespace quiv {
namespace {

// The exit handler's output polls input: nothing there may end the program again or change
// the record it is writing back.
TEST_F(RemoteInputTest, NothingEndsTheCallOnceTheExitHandlerRuns) {
  s.InactivityHook = DefaultInactivityHook();
  s.TimeWarningHook = DefaultTimeWarningHook();
  SetWordField(exitinfo::TimeLimit, 1);
  Watchdog(s, s, s, s, s, s);
  s.ExitHandlerRan = true;
  link_->Carrier = false;
  link_->Send("abc");
  platform::SetTerminateRequested(true);
  platform::SetHangupSignalled(true);
  ticks += 10 * TicksPerMinute;
  const bool ended = Ends([&] {
    Watchdog(s, s, s, s, s, s);
    KeyAvailable(s, s, s, s, s, s);
    AdjustTimeLeft(s, s, s, s, s, s, -1);
    Pause(s, s, s, s, s, s, 0);
  });
  platform::SetHangupSignalled(false);
  platform::SetTerminateRequested(false);
  EXPECT_FALSE(ended);
  EXPECT_EQ(WordField(exitinfo::TimeLimit), 0);  // only the adjustment itself
  EXPECT_EQ(s.RemoteKeys, "");
  EXPECT_EQ(link_->DtrDrops, 0);
}

}  // namespace
}  // namespace quiv
