// The caller's side of the key stream, through the port layer over a fake driver.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fake_link.h"
#include "kit/input/key_input.h"
#include "kit/input/watchdog.h"
#include "parts_fixture.h"
#include "platform/signals.h"

namespace quiv {
namespace {

using namespace std::string_literals;

// Puts a FakeLink behind the port layer and turns local mode off, so that polls read the caller's
// bytes. Tests queue bytes with Send or Drip and watch them come out of the decoder into
// keys.RemoteKeys.
class RemoteInputTest : public testing::PartsTest {
 protected:
  void SetUp() override {
    PartsTest::SetUp();
    mode.LocalMode = false;
    auto fake = std::make_unique<testing::FakeLink>();
    // The raw pointer is taken before the move, which empties fake. The link slice owns the driver
    // from then on, and link_ is good only while link.Fossil keeps it.
    link_ = fake.get();
    link.Fossil = std::move(fake);
    link.Port = 0;
    link.FossilPort = 0;
  }
  std::string Take(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out.push_back(static_cast<char>(GetKey(input)));
    return out;
  }

  testing::FakeLink* link_ = nullptr;
};

TEST_F(RemoteInputTest, CursorSequenceBecomesZeroAndScanCode) {
  link_->Send("\x1B[A");
  EXPECT_TRUE(KeyAvailable(input));  // the whole sequence is here: one poll takes it
  EXPECT_EQ(keys.RemoteKeys, "\0\x48"s);
  EXPECT_EQ(Take(2), "\0\x48"s);
  EXPECT_FALSE(keys.LastKeyLocal);
}

TEST_F(RemoteInputTest, EscThenOtherByteIsTwoKeys) {
  link_->Send("\x1Bx");
  EXPECT_EQ(Take(2), "\x1Bx");
}

// A held ESC is not yet a key, so the first poll reports nothing. GetKey must keep looking at the
// clock until 100 ms have gone by; the upper bound allows two looks of 7 ms beyond that.
TEST_F(RemoteInputTest, LoneEscComesAfterHundredMs) {
  msStep = 7;  // each look at the clock finds 7 ms more
  link_->Send("\x1B");
  EXPECT_FALSE(KeyAvailable(input));
  EXPECT_EQ(keys.RemoteKeys, "");
  const std::int64_t at = ms;
  EXPECT_EQ(GetKey(input), 0x1B);
  EXPECT_GE(ms - at, 100);
  EXPECT_LE(ms - at, 100 + 2 * 7);
  // A byte within the time makes a pair instead.
  link_->Send("\x1B");
  KeyAvailable(input);
  ms += 99;
  link_->Send("x");
  EXPECT_EQ(GetKey(input), 0x1B);
  EXPECT_EQ(GetKey(input), 'x');
}

// The ESC is held in the decoder, not in RemoteKeys, so clearing the buffer alone would leave it
// behind. It would then come out ahead of "c", as ESC followed by another byte makes two keys.
TEST_F(RemoteInputTest, FlushKeysTakesAHeldEscWithTheRest) {
  msStep = 7;
  link_->Send("ab\x1B");
  FlushKeys(input);
  EXPECT_EQ(keys.RemoteKeys, "");
  EXPECT_FALSE(keys.RemoteDecoder.Pending());
  link_->Send("c");
  EXPECT_EQ(GetKey(input), 'c');
}

// One byte arrives every third service of the link, so many polls find a sequence half done. The
// seven bytes still make five: 0 and 0x4B, 0 and 0x4F, then "q".
TEST_F(RemoteInputTest, SequenceArrivingByteByByteIsStillOneKey) {
  link_->Drip("\x1B[D\x1B[Kq", 3);
  EXPECT_EQ(Take(5), "\0\x4B\0\x4Fq"s);
}

// An unfinished ESC [ has no time limit, so a poll must return without a key instead of waiting
// for the final byte. The rise of InactivityTicks shows that the watchdog's passes went on over
// those 100 polls.
TEST_F(RemoteInputTest, EscBracketWaitsForItsFinalByteWhileTheWatchdogRuns) {
  step = 50;
  link_->Send("\x1B[");
  for (int i = 0; i < 100; ++i) EXPECT_FALSE(KeyAvailable(input));
  EXPECT_GT(watch.InactivityTicks, 0);
  link_->Send("C");
  EXPECT_EQ(Take(2), "\0\x4D"s);
}

// A single KeyAvailable does all the waiting: one service that finds the 0, then 255 that find
// nothing. If the 0 were still held afterwards, the next 0 would be taken for its scan code, and
// Take would give 0 and 0 instead of 0 and 0x3B.
TEST_F(RemoteInputTest, ZeroWithoutScanCodeIsDroppedAfterItsPolls) {
  link_->Send("\0"s);
  const int before = link_->Services;
  EXPECT_FALSE(KeyAvailable(input));
  EXPECT_EQ(keys.RemoteKeys, "");
  EXPECT_EQ(link_->Services - before, 1 + 255);
  link_->Send("\0\x3B"s);
  EXPECT_EQ(Take(2), "\0\x3B"s);
}

// The scan code shows up on the 200th service after Drip, inside the 255 empty polls allowed.
TEST_F(RemoteInputTest, ScanCodeFollowingWithinThePollsIsKept) {
  link_->Send("\0"s);
  link_->Drip("\x50", 200);
  EXPECT_TRUE(KeyAvailable(input));
  EXPECT_EQ(keys.RemoteKeys, "\0\x50"s);
}

// The bytes include 0 and 0x23, which has a handler in the table, and 0 and 0x3B, a page key for
// the sysop. From the caller both are plain data and come through unchanged.
TEST_F(RemoteInputTest, RemoteInputNeverReachesHotKeysOrPages) {
  bool ran = false;
  auto run = [&ran] { ran = true; };
  keys.KeyHookTable[0x23] = HotKeyHandler::Calling(run);
  link_->Send("\0\x23\0\x3B\x1B#"s);
  EXPECT_EQ(Take(6), "\0\x23\0\x3B\x1B#"s);
  EXPECT_FALSE(ran);
}

TEST_F(RemoteInputTest, LocalModeDoesNotReadTheModem) {
  mode.LocalMode = true;
  link_->Send("abc");
  EXPECT_FALSE(KeyAvailable(input));
  EXPECT_EQ(link_->In.size(), 3u);
}

// A caller sending without pause must neither grow the buffer without bound nor hold a poll so
// long that the watchdog and the sysop's keyboard go unserved.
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
    keys.RemoteKeys.clear();
    keys.LocalKeys.clear();
    // A sequence cut off in the last row would otherwise join the first bytes of this one.
    keys.RemoteDecoder.Reset();
    keys.RemoteScanPending = false;
    link_->In.clear();
    std::string flood;
    while (flood.size() < (1u << 20)) flood += row.Unit;
    link_->Send(flood);
    const int before = readings;
    // Nothing is taken out during these polls, so the buffer fills and the rest of the flood has
    // to stay in the link.
    for (int i = 0; i < 1000; ++i) {
      KeyAvailable(input);
      // Filled only below the limit, by at most one translation.
      ASSERT_LE(keys.RemoteKeys.size(), kKeyBufferLimit - 1 + KeyDecoder::kLongestTranslation);
    }
    EXPECT_GE(readings - before, 1000);  // the watchdog ran on every poll
    // None of the units decodes to an "L", so finding one proves that it came from the sysop. The
    // bound of 300 ends the loop below if it never comes.
    console_->PushKey({'L', 0});
    std::string got;
    while (got.find('L') == std::string::npos && got.size() < 300) got.push_back(static_cast<char>(GetKey(input)));
    // The sysop's key is next, or next after the caller's pending scan code.
    EXPECT_LE(got.size(), 2u);
    EXPECT_EQ(got.back(), 'L');
  }
}

TEST_F(RemoteInputTest, CarrierLossEndsTheCallWithItsLogLine) {
  Watchdog(input);
  link_->Carrier = false;
  EXPECT_TRUE(Ends([&] { KeyAvailable(input); }));
  EXPECT_EQ(Logged(), std::vector<std::string>{"Carrier lost."});
}

// Carrier is still up when the poll starts and drops at its first service of the link. The poll
// has to act on the status it gets there, not only on the one it began with.
TEST_F(RemoteInputTest, HangUpFoundByThePollEndsThatPoll) {
  Watchdog(input);
  link_->HangUpAtService = link_->Services + 1;
  EXPECT_TRUE(Ends([&] { KeyAvailable(input); }));
  EXPECT_EQ(Logged(), std::vector<std::string>{"Carrier lost."});
}

// With 250 keys waiting there is no room to read more, but the poll must still ask for the status,
// as that is how a lost carrier is noticed. FakeLink counts Status calls alone as services.
TEST_F(RemoteInputTest, CarrierLossIsSeenWhileTheCallersKeysWaitUnread) {
  keys.RemoteKeys = std::string(250, 'k');
  link_->Send("more");
  KeyAvailable(input);
  const int services = link_->Services;
  KeyAvailable(input);
  EXPECT_GT(link_->Services, services);  // the link is still serviced
  link_->Carrier = false;
  EXPECT_TRUE(Ends([&] { KeyAvailable(input); }));
}

TEST_F(RemoteInputTest, NoCarrierAtTheFirstPassEndsTheCall) {
  link_->Carrier = false;
  EXPECT_TRUE(Ends([&] { Watchdog(input); }));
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
    // Null means that the call ends without a log line.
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
    mode.LocalMode = row.Local;
    events.Told.clear();
    // A pass before the signal must not end the call, which shows that the row starts with both
    // flags down.
    EXPECT_FALSE(Ends([&] { Watchdog(input); }));
    if (row.Hangup)
      platform::SetHangupSignalled(true);
    else
      platform::SetTerminateRequested(true);
    const bool ended = Ends([&] { Watchdog(input); });
    // The flags are not part of the fixture, so they are lowered before the checks; left up, they
    // would end the call in the next row or a later test.
    platform::SetHangupSignalled(false);
    platform::SetTerminateRequested(false);
    EXPECT_TRUE(ended);
    if (row.LogLine)
      EXPECT_EQ(Logged(), std::vector<std::string>{row.LogLine});
    else
      EXPECT_EQ(Logged(), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace quiv

namespace quiv {
namespace {

// The exit handler's output polls input: nothing there may end the program again or change
// the record it is writing back.
TEST_F(RemoteInputTest, NothingEndsTheCallOnceTheExitHandlerRuns) {
  int warnings = 0;
  // Hooks that would end the call at once, were they asked.
  auto endNow = [](std::uint16_t) { return true; };
  auto warn = [&warnings](std::uint16_t) { ++warnings; };
  keys.InactivityHook = InactivityProc::Calling(endNow);
  keys.TimeWarningHook = TimeWarningProc::Calling(warn);
  // One minute is left and the pass sets the starting tick, so the ten minutes added below would
  // be due at once if they were still counted.
  SetWordField(exitinfo::TimeLimit, 1);
  Watchdog(input);
  edges.End.ExitHandlerRan = true;
  link_->Carrier = false;
  link_->Send("abc");
  platform::SetTerminateRequested(true);
  platform::SetHangupSignalled(true);
  ticks += 10 * TicksPerMinute;
  const bool ended = Ends([&] {
    Watchdog(input);
    KeyAvailable(input);
    // This takes the limit from 1 to 0. The pass inside it must not count a due minute as well,
    // since 0 less 1 would wrap to 65535 in the record.
    AdjustTimeLeft(input, -1);
    Pause(input, 0);
  });
  platform::SetHangupSignalled(false);
  platform::SetTerminateRequested(false);
  EXPECT_FALSE(ended);
  EXPECT_EQ(WordField(exitinfo::TimeLimit), 0);  // only the adjustment itself
  EXPECT_EQ(keys.RemoteKeys, "");
  EXPECT_EQ(link_->DtrDrops, 0);
  EXPECT_EQ(warnings, 0);
}

}  // namespace
}  // namespace quiv
