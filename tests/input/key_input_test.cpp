#include "kit/input/key_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clock_fixture.h"
#include "kit/input/watchdog.h"
#include "kit/res/language.h"
#include "kit/util/strings.h"

namespace quiv {
namespace {

using namespace std::string_literals;

class KeyInputTest : public testing::ClockTest {
 protected:
  void SetUp() override {
    ClockTest::SetUp();
    calls.clear();
    reentry = nullptr;
  }
  void Type(PcKey k) { console_->PushKey(k); }
  void Type(std::string_view text) {
    for (char c : text) Type(PcKey{static_cast<std::uint8_t>(c), 0});
  }
  std::string Take(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out.push_back(static_cast<char>(GetKey(s, s, s, s, s, s)));
    return out;
  }

  // What each hot-key handler saw when it ran.
  struct Call {
    bool HotKeysEnabled;
    std::string AbortKeys;
    bool operator==(const Call&) const = default;
  };
  void Handler() {
    calls.push_back({s.HotKeysEnabled, s.AbortKeys});
    if (reentry) reentry();
  }
  HotKeyHandler BoundHandler() { return HotKeyHandler::To<&KeyInputTest::Handler>(*this); }
  std::vector<Call> calls;
  std::function<void()> reentry;
};

TEST_F(KeyInputTest, LocalKeysComeFirstButARemoteScanCodeFollowsItsZero) {
  s.RemoteKeys = "\0Hr"s;
  s.LocalKeys = "ab";
  EXPECT_EQ(Take(2), "ab");
  EXPECT_TRUE(s.LastKeyLocal);
  EXPECT_EQ(Take(1), "\0"s);
  EXPECT_FALSE(s.LastKeyLocal);
  EXPECT_TRUE(s.RemoteScanPending);
  s.LocalKeys = "c";  // the sysop types between the caller's 0 and its scan code
  EXPECT_EQ(Take(1), "H");
  EXPECT_FALSE(s.RemoteScanPending);
  EXPECT_EQ(Take(2), "cr");
  EXPECT_TRUE(s.LocalKeys.empty() && s.RemoteKeys.empty());
}

TEST_F(KeyInputTest, RemoteZeroAtTheEndOfTheBufferSetsNoPending) {
  s.RemoteKeys = "\0"s;  // a 0 whose scan code is a key of its own later
  s.LocalKeys = "";
  EXPECT_EQ(Take(1), "\0"s);
  EXPECT_FALSE(s.RemoteScanPending);
  s.LocalKeys = "x";
  s.RemoteKeys = "y";
  EXPECT_EQ(Take(2), "xy");
}

TEST_F(KeyInputTest, LocalKeysArriveOneAPollExtendedAsZeroAndScan) {
  Type("a");
  Type(PcKey{0, 0x48});
  EXPECT_TRUE(KeyAvailable(s, s, s, s, s, s));
  EXPECT_EQ(s.LocalKeys, "a");
  KeyAvailable(s, s, s, s, s, s);
  EXPECT_EQ(s.LocalKeys, "a\0\x48"s);
  EXPECT_EQ(Take(3), "a\0\x48"s);
  EXPECT_TRUE(s.LastKeyLocal);
}

TEST_F(KeyInputTest, FunctionKeysSelectPagesAndReachNoOne) {
  for (std::uint8_t scan = 0x3B; scan <= 0x44; ++scan) {
    SCOPED_TRACE(scan);
    Type(PcKey{0, scan});
    EXPECT_FALSE(KeyAvailable(s, s, s, s, s, s));
    EXPECT_EQ(s.LocalKeys, "");
  }
  EXPECT_TRUE(calls.empty());
}

TEST_F(KeyInputTest, HotKeyRunsItsHandlerWithHotKeysOffAndNoAbortKeys) {
  s.KeyHookTable[0x23] = BoundHandler();  // Alt-H
  s.AbortKeys = "sS";
  Type(PcKey{0, 0x23});
  EXPECT_FALSE(KeyAvailable(s, s, s, s, s, s));
  EXPECT_EQ(calls, (std::vector<Call>{{false, ""}}));
  EXPECT_TRUE(s.HotKeysEnabled);
  EXPECT_EQ(s.AbortKeys, "sS");
  EXPECT_EQ(s.LocalKeys, "");
}

TEST_F(KeyInputTest, HookedKeyInsideItsOwnHandlerIsBuffered) {
  s.KeyHookTable[0x23] = BoundHandler();
  reentry = [this] {
    s.Console->PushKey(PcKey{0, 0x23});
    KeyAvailable(s, s, s, s, s, s);
  };
  Type(PcKey{0, 0x23});
  KeyAvailable(s, s, s, s, s, s);
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_EQ(s.LocalKeys, "\0\x23"s);
}

TEST_F(KeyInputTest, F8AndF9RunAHandlerButAreNeverBuffered) {
  s.KeyHookTable[0x42] = BoundHandler();
  Type(PcKey{0, 0x42});
  Type(PcKey{0, 0x43});
  KeyAvailable(s, s, s, s, s, s);
  KeyAvailable(s, s, s, s, s, s);
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_EQ(s.LocalKeys, "");
  // F1-F7 and F10 never reach the table, even with a handler there.
  s.KeyHookTable[0x3B] = BoundHandler();
  Type(PcKey{0, 0x3B});
  KeyAvailable(s, s, s, s, s, s);
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(KeyInputTest, UnhookedExtendedKeyIsBuffered) {
  Type(PcKey{0, 0x96});  // beyond every table entry that exists
  Type(PcKey{0, 0xFF});  // beyond the table
  KeyAvailable(s, s, s, s, s, s);
  KeyAvailable(s, s, s, s, s, s);
  EXPECT_EQ(s.LocalKeys, "\0\x96\0\xFF"s);
}

TEST_F(KeyInputTest, FullLocalBufferLeavesKeysInTheKeyboard) {
  s.LocalKeys = std::string(249, 'k');
  Type("ab");
  KeyAvailable(s, s, s, s, s, s);
  EXPECT_EQ(s.LocalKeys.size(), 250u);
  KeyAvailable(s, s, s, s, s, s);
  EXPECT_EQ(s.LocalKeys.size(), 250u);
  EXPECT_TRUE(console_->KeyWaiting());
  GetKey(s, s, s, s, s, s);
  KeyAvailable(s, s, s, s, s, s);
  EXPECT_EQ(s.LocalKeys, std::string(248, 'k') + "ab");
  EXPECT_FALSE(console_->KeyWaiting());
  // An extended key at 249 takes the buffer to 251 and no further.
  s.LocalKeys = std::string(249, 'k');
  Type(PcKey{0, 0x50});
  Type("z");
  KeyAvailable(s, s, s, s, s, s);
  KeyAvailable(s, s, s, s, s, s);
  EXPECT_EQ(s.LocalKeys.size(), 251u);
}

TEST_F(KeyInputTest, WaitForKeyInIgnoresOtherKeysAndExtendedOnes) {
  Type("xR");
  Type(PcKey{0, 0x0D});  // its scan code equals CR, but the scan code is discarded
  Type("r\r");
  EXPECT_EQ(WaitForKeyIn(s, s, s, s, s, s, "\r"), '\r');
  EXPECT_TRUE(s.LocalKeys.empty());
  EXPECT_FALSE(console_->KeyWaiting());

  Type("aQ");
  Type(PcKey{0, 0x48});
  EXPECT_EQ(WaitForKeyIn(s, s, s, s, s, s, "q\0"s), 0);  // only a set with 0 matches an extended key
  EXPECT_TRUE(s.LocalKeys.empty());
}

TEST_F(KeyInputTest, GetKeyIdlesUntilAKeyComes) {
  onReading = [this] {
    if (readings == 5) Type("k");
  };
  EXPECT_EQ(GetKey(s, s, s, s, s, s), 'k');
  EXPECT_GE(readings, 5);
}

TEST_F(KeyInputTest, FlushKeysEmptiesBothBuffersAndTheKeyboard) {
  s.LocalKeys = "ab";
  s.RemoteKeys = "\0Hc"s;
  Type("de");
  FlushKeys(s, s, s, s, s, s);
  EXPECT_EQ(s.LocalKeys, "");
  EXPECT_EQ(s.RemoteKeys, "");
  EXPECT_FALSE(console_->KeyWaiting());
}

TEST_F(KeyInputTest, BeforeDoorOpenThePlainKeyboard) {
  s.DoorOpen = false;
  EXPECT_FALSE(KeyAvailable(s, s, s, s, s, s));
  Type(PcKey{0, 0x3B});  // F1 is just a key here
  Type("a");
  EXPECT_TRUE(KeyAvailable(s, s, s, s, s, s));
  EXPECT_EQ(Take(1), "\0"s);
  EXPECT_TRUE(KeyAvailable(s, s, s, s, s, s));
  EXPECT_EQ(Take(2), "\x3B" "a");
  EXPECT_FALSE(KeyAvailable(s, s, s, s, s, s));
  EXPECT_EQ(s.LocalKeys, "");
  EXPECT_EQ(readings, 0);  // no watchdog before the door is open
}

TEST(PauseTicks, NearestWholeTick) {
  struct Row {
    std::uint16_t Ms;
    std::uint32_t Ticks;
  };
  const Row rows[] = {{0, 0}, {27, 0}, {28, 1}, {55, 1}, {82, 1}, {83, 2}, {1000, 18}, {65535, 1192}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Ms);
    EXPECT_EQ(PauseTicks(row.Ms), row.Ticks);
  }
}

class PauseTest : public KeyInputTest {};

TEST_F(PauseTest, ShortPauseWaitsForNoTick) {
  Pause(s, s, s, s, s, s, 27);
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
    readings = 0;
    Pause(s, s, s, s, s, s, 1000);  // 18 ticks
    // One reading is one tick here; a step back over midnight costs at most one of them.
    EXPECT_GE(readings, 18);
    EXPECT_LE(readings, 18 + 4);
  }
}

TEST_F(PauseTest, KeysTypedDuringAPauseStayBuffered) {
  step = 1;
  Type("ab");
  Pause(s, s, s, s, s, s, 200);
  EXPECT_EQ(s.LocalKeys, "ab");
}

TEST_F(PauseTest, BeforeDoorOpenAPlainDelay) {
  s.DoorOpen = false;
  Pause(s, s, s, s, s, s, 1);
  EXPECT_EQ(readings, 0);
}

class InactivityTest : public KeyInputTest {
 protected:
  void SetUp() override {
    KeyInputTest::SetUp();
    s.InactivityHook = DefaultInactivityHook();
    KeyAvailable(s, s, s, s, s, s);  // the first reading starts the count
  }
  // Polls once after t more idle ticks.
  bool PollAfter(std::uint32_t t) {
    ticks += t;
    return Ends([&] { KeyAvailable(s, s, s, s, s, s); });
  }
};

TEST_F(InactivityTest, WarnsAtThreeMinutesAndEndsAtFour) {
  EXPECT_FALSE(PollAfter(1092));
  EXPECT_EQ(s.InactivityMark, 0);
  EXPECT_FALSE(PollAfter(1));  // 1093: one minute, nothing shown
  EXPECT_EQ(s.InactivityMark, 1093);
  EXPECT_FALSE(PollAfter(1093));  // 2186: two
  EXPECT_EQ(s.Screen.Bells(), 0u);
  EXPECT_FALSE(PollAfter(1093));  // 3279: three, the warning
  EXPECT_EQ(TrimRight(s.Screen.Row(1)), TrimRight(GetPrompt(s, 67)));
  EXPECT_EQ(s.Screen.Bells(), 1u);
  EXPECT_FALSE(PollAfter(1092));
  EXPECT_TRUE(PollAfter(1));  // 4372: four, the end
  EXPECT_EQ(TrimRight(s.Screen.Row(2)), TrimRight(GetPrompt(s, 66)));
  EXPECT_EQ(s.Screen.Bells(), 2u);
}

TEST_F(InactivityTest, AKeyRestartsTheCountEvenUnread) {
  EXPECT_FALSE(PollAfter(3000));
  Type("x");
  EXPECT_FALSE(PollAfter(10));
  EXPECT_EQ(s.InactivityTicks, 0);
  EXPECT_EQ(s.InactivityMark, 0);
  // The key waits unread: the limit stays off however long.
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(PollAfter(1000));
  EXPECT_EQ(s.Screen.Bells(), 0u);
}

TEST_F(InactivityTest, ClearedHookNeverEndsTheCall) {
  s.InactivityHook = nullptr;
  for (int i = 0; i < 20; ++i) EXPECT_FALSE(PollAfter(1093));
}

TEST_F(InactivityTest, DefaultHookSaysNothingForOtherMinutes) {
  for (std::uint16_t m : {0, 1, 2, 5, 60, 65535}) {
    SCOPED_TRACE(m);
    EXPECT_FALSE(DefaultInactivity(s, s, s, m));
  }
  EXPECT_EQ(s.Screen.WhereY(), 1);
  EXPECT_EQ(s.Screen.Bells(), 0u);
}

}  // namespace
}  // namespace quiv
