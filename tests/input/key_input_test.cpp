/*
 * Checks the sysop's side of the key stream with the door open in local mode. Keys pushed at the
 * console wait there until a poll through KeyAvailable moves one of them into keys.LocalKeys, runs
 * its hot-key handler or swallows it; GetKey then hands the buffer out byte by byte, ahead of the
 * caller's keys. Pauses are measured on the fake clock, where the tests count the readings. With
 * DoorOpen false, keys bypass the buffer and the clock is not read.
 */
#include "kit/input/key_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/input/watchdog.h"
#include "parts_fixture.h"

namespace quiv {
namespace {

using namespace std::string_literals;

class KeyInputTest : public testing::PartsTest {
 protected:
  void SetUp() override {
    PartsTest::SetUp();
    calls.clear();
    reentry = nullptr;
  }
  void Type(PcKey k) { console_->PushKey(k); }
  void Type(std::string_view text) {
    for (char c : text) Type(PcKey{static_cast<std::uint8_t>(c), 0});
  }
  // GetKey waits until a key comes, so n must not exceed the bytes already queued or due to arrive
  // during the wait.
  std::string Take(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out.push_back(static_cast<char>(GetKey(input)));
    return out;
  }

  // What each hot-key handler saw when it ran.
  struct Call {
    bool HotKeysEnabled;
    std::string AbortKeys;
    bool operator==(const Call&) const = default;
  };
  // The state is recorded before reentry runs, so a nested poll cannot alter what the handler is
  // shown to have seen.
  void Handler() {
    calls.push_back({keys.HotKeysEnabled, keys.AbortKeys});
    if (reentry) reentry();
  }
  HotKeyHandler BoundHandler() { return HotKeyHandler::To<&KeyInputTest::Handler>(*this); }
  std::vector<Call> calls;
  std::function<void()> reentry;
};

// A caller's extended key is two bytes that must not be split. After "ab" the 0 is taken and
// RemoteScanPending holds back the sysop's "c" until "H" is out; then the local "c" goes ahead of
// the remote "r" again.
TEST_F(KeyInputTest, LocalKeysComeFirstButARemoteScanCodeFollowsItsZero) {
  keys.RemoteKeys = "\0Hr"s;
  keys.LocalKeys = "ab";
  EXPECT_EQ(Take(2), "ab");
  EXPECT_TRUE(keys.LastKeyLocal);
  EXPECT_EQ(Take(1), "\0"s);
  EXPECT_FALSE(keys.LastKeyLocal);
  EXPECT_TRUE(keys.RemoteScanPending);
  keys.LocalKeys = "c";  // the sysop types between the caller's 0 and its scan code
  EXPECT_EQ(Take(1), "H");
  EXPECT_FALSE(keys.RemoteScanPending);
  EXPECT_EQ(Take(2), "cr");
  EXPECT_TRUE(keys.LocalKeys.empty() && keys.RemoteKeys.empty());
}

// Pending is set only when a byte follows the 0 in the buffer. Were it set here, "y" would be
// taken as a scan code and come out before the sysop's "x".
TEST_F(KeyInputTest, RemoteZeroAtTheEndOfTheBufferSetsNoPending) {
  keys.RemoteKeys = "\0"s;  // a 0 whose scan code is a key of its own later
  keys.LocalKeys = "";
  EXPECT_EQ(Take(1), "\0"s);
  EXPECT_FALSE(keys.RemoteScanPending);
  keys.LocalKeys = "x";
  keys.RemoteKeys = "y";
  EXPECT_EQ(Take(2), "xy");
}

// One poll moves one key, not one byte: the second poll adds both the 0 and 0x48.
TEST_F(KeyInputTest, LocalKeysArriveOneAPollExtendedAsZeroAndScan) {
  Type("a");
  Type(PcKey{0, 0x48});
  EXPECT_TRUE(KeyAvailable(input));
  EXPECT_EQ(keys.LocalKeys, "a");
  KeyAvailable(input);
  EXPECT_EQ(keys.LocalKeys, "a\0\x48"s);
  EXPECT_EQ(Take(3), "a\0\x48"s);
  EXPECT_TRUE(keys.LastKeyLocal);
}

TEST_F(KeyInputTest, FunctionKeysSelectPagesAndReachNoOne) {
  for (std::uint8_t scan = 0x3B; scan <= 0x44; ++scan) {
    SCOPED_TRACE(scan);
    Type(PcKey{0, scan});
    EXPECT_FALSE(KeyAvailable(input));
    EXPECT_EQ(keys.LocalKeys, "");
  }
  EXPECT_TRUE(calls.empty());
}

// The handler runs with both settings switched off, and they must be put back afterwards: it sees
// false and "", while the test finds true and "sS" once the poll returns.
TEST_F(KeyInputTest, HotKeyRunsItsHandlerWithHotKeysOffAndNoAbortKeys) {
  keys.KeyHookTable[0x23] = BoundHandler();  // Alt-H
  keys.AbortKeys = "sS";
  Type(PcKey{0, 0x23});
  EXPECT_FALSE(KeyAvailable(input));
  EXPECT_EQ(calls, (std::vector<Call>{{false, ""}}));
  EXPECT_TRUE(keys.HotKeysEnabled);
  EXPECT_EQ(keys.AbortKeys, "sS");
  EXPECT_EQ(keys.LocalKeys, "");
}

// Hot keys are off while a handler runs, so the second press goes into the buffer as 0 and 0x23.
// If it ran the handler again, each run would push another key and the nesting would not end.
TEST_F(KeyInputTest, HookedKeyInsideItsOwnHandlerIsBuffered) {
  keys.KeyHookTable[0x23] = BoundHandler();
  reentry = [this] {
    edges.Console->PushKey(PcKey{0, 0x23});
    KeyAvailable(input);
  };
  Type(PcKey{0, 0x23});
  KeyAvailable(input);
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_EQ(keys.LocalKeys, "\0\x23"s);
}

// 0x42 has a handler and 0x43 has none, yet neither leaves a byte in LocalKeys.
TEST_F(KeyInputTest, F8AndF9RunAHandlerButAreNeverBuffered) {
  keys.KeyHookTable[0x42] = BoundHandler();
  Type(PcKey{0, 0x42});
  Type(PcKey{0, 0x43});
  KeyAvailable(input);
  KeyAvailable(input);
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_EQ(keys.LocalKeys, "");
  // F1-F7 and F10 never reach the table, even with a handler there.
  keys.KeyHookTable[0x3B] = BoundHandler();
  Type(PcKey{0, 0x3B});
  KeyAvailable(input);
  EXPECT_EQ(calls.size(), 1u);
}

// A scan code past the end of the hook table must be caught before the lookup, and still arrive as
// an ordinary extended key.
TEST_F(KeyInputTest, UnhookedExtendedKeyIsBuffered) {
  Type(PcKey{0, 0x96});  // beyond every table entry that exists
  Type(PcKey{0, 0xFF});  // beyond the table
  KeyAvailable(input);
  KeyAvailable(input);
  EXPECT_EQ(keys.LocalKeys, "\0\x96\0\xFF"s);
}

// Room is judged before a key is added. At 249 "a" still fits and makes 250; "b" then stays in the
// keyboard, not lost, until GetKey frees a place.
TEST_F(KeyInputTest, FullLocalBufferLeavesKeysInTheKeyboard) {
  keys.LocalKeys = std::string(249, 'k');
  Type("ab");
  KeyAvailable(input);
  EXPECT_EQ(keys.LocalKeys.size(), 250u);
  KeyAvailable(input);
  EXPECT_EQ(keys.LocalKeys.size(), 250u);
  EXPECT_TRUE(console_->KeyWaiting());
  GetKey(input);
  KeyAvailable(input);
  EXPECT_EQ(keys.LocalKeys, std::string(248, 'k') + "ab");
  EXPECT_FALSE(console_->KeyWaiting());
  // An extended key at 249 takes the buffer to 251 and no further.
  keys.LocalKeys = std::string(249, 'k');
  Type(PcKey{0, 0x50});
  Type("z");
  KeyAvailable(input);
  KeyAvailable(input);
  EXPECT_EQ(keys.LocalKeys.size(), 251u);
}

// The match is exact as to case: "R" and "r" are passed over for CR, and "Q" does not answer to
// "q". An extended key is judged by its 0 alone, and its scan code is consumed with it, which is
// why the buffer is empty after the second wait.
TEST_F(KeyInputTest, WaitForKeyInIgnoresOtherKeysAndExtendedOnes) {
  Type("xR");
  Type(PcKey{0, 0x0D});  // its scan code equals CR, but the scan code is discarded
  Type("r\r");
  EXPECT_EQ(WaitForKeyIn(input, "\r"), '\r');
  EXPECT_TRUE(keys.LocalKeys.empty());
  EXPECT_FALSE(console_->KeyWaiting());

  Type("aQ");
  Type(PcKey{0, 0x48});
  EXPECT_EQ(WaitForKeyIn(input, "q\0"s), 0);  // only a set with 0 matches an extended key
  EXPECT_TRUE(keys.LocalKeys.empty());
}

// The key is typed from inside the fifth clock reading, so GetKey can return only if it keeps
// polling while it waits.
TEST_F(KeyInputTest, GetKeyIdlesUntilAKeyComes) {
  onReading = [this] {
    if (readings == 5) Type("k");
  };
  EXPECT_EQ(GetKey(input), 'k');
  EXPECT_GE(readings, 5);
}

// A poll takes one key at a time, so flushing has to go on until the keyboard itself is empty, not
// just clear the buffers.
TEST_F(KeyInputTest, FlushKeysEmptiesBothBuffersAndTheKeyboard) {
  keys.LocalKeys = "ab";
  keys.RemoteKeys = "\0Hc"s;
  Type("de");
  FlushKeys(input);
  EXPECT_EQ(keys.LocalKeys, "");
  EXPECT_EQ(keys.RemoteKeys, "");
  EXPECT_FALSE(console_->KeyWaiting());
}

// After the 0 of F1 is taken its scan code is still owed, so KeyAvailable must stay true between
// the two halves.
TEST_F(KeyInputTest, BeforeDoorOpenThePlainKeyboard) {
  mode.DoorOpen = false;
  EXPECT_FALSE(KeyAvailable(input));
  Type(PcKey{0, 0x3B});  // F1 is just a key here
  Type("a");
  EXPECT_TRUE(KeyAvailable(input));
  EXPECT_EQ(Take(1), "\0"s);
  EXPECT_TRUE(KeyAvailable(input));
  EXPECT_EQ(Take(2), "\x3B" "a");
  EXPECT_FALSE(KeyAvailable(input));
  EXPECT_EQ(keys.LocalKeys, "");
  EXPECT_EQ(readings, 0);  // no watchdog before the door is open
}

TEST(PauseTicks, NearestWholeTick) {
  struct Row {
    std::uint16_t Ms;
    std::uint32_t Ticks;
  };
  // The rows fit a tick of 55 ms rounded to nearest: 27 / 55 is 0.49 and gives 0, 28 / 55 is 0.51
  // and gives 1. The largest value, 65535 / 55 = 1191.5, gives 1192, so the rounding must not wrap
  // at 16 bits.
  const Row rows[] = {{0, 0}, {27, 0}, {28, 1}, {55, 1}, {82, 1}, {83, 2}, {1000, 18}, {65535, 1192}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Ms);
    EXPECT_EQ(PauseTicks(row.Ms), row.Ticks);
  }
}

class PauseTest : public KeyInputTest {};

// 27 ms rounds to no ticks, but the pause still reads the clock once.
TEST_F(PauseTest, ShortPauseWaitsForNoTick) {
  Pause(input, 27);
  EXPECT_EQ(readings, 1);
}

TEST_F(PauseTest, EndsAfterTheAskedTicksAcrossMidnight) {
  struct Row {
    const char* Name;
    std::uint32_t Start;
  };
  const Row rows[] = {
      {"midday", 600000},
      {"just before midnight", platform::kTicksPerDay - 5},
      {"last tick of the day", platform::kTicksPerDay - 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    ticks = row.Start;
    step = 1;
    // The count of readings runs on across rows, so it starts again for each one.
    readings = 0;
    Pause(input, 1000);  // 18 ticks
    // One reading is one tick here; a step back over midnight costs at most one of them.
    EXPECT_GE(readings, 18);
    EXPECT_LE(readings, 18 + 4);
  }
}

// 200 ms is 4 ticks, enough polls to fetch both keys at one a poll.
TEST_F(PauseTest, KeysTypedDuringAPauseStayBuffered) {
  step = 1;
  Type("ab");
  Pause(input, 200);
  EXPECT_EQ(keys.LocalKeys, "ab");
}

TEST_F(PauseTest, BeforeDoorOpenAPlainDelay) {
  mode.DoorOpen = false;
  Pause(input, 1);
  EXPECT_EQ(readings, 0);
}

}  // namespace
}  // namespace quiv
