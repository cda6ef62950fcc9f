#include "platform/link_core.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fossil_driver.h"

namespace quiv::platform {
namespace {

constexpr char IAC = '\xFF', DO = '\xFD', WONT = '\xFC', BRK = '\xF3';

std::span<const std::uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Takes what the core would write next and says the kernel took all of it.
std::string Flush(LinkCore& core, bool burstOver, std::int64_t now = 0) {
  const auto out = core.TakeOutput(burstOver);
  std::string got(out.begin(), out.end());
  core.Wrote(got.size(), false, now);
  return got;
}

// A piece of output is encoded only when it goes; a CR at the end of a piece is held for a
// following LF, unless a wait comes first.
TEST(LinkCore, OutputOnTheWire) {
  struct Step {
    std::string Queue;
    bool BurstOver;
    std::string Want;
  };
  struct Row {
    const char* Name;
    bool Telnet;
    std::vector<Step> Steps;
  };
  const Row rows[] = {
      {"raw link: bytes as they are", false, {{"a\xFF\r", false, "a\xFF\r"}, {"\n", false, "\n"}}},
      {"telnet doubles IAC", true, {{"a\xFF" "b", false, "a\xFF\xFF" "b"}}},
      {"CR at the end of a piece, LF at the start of the next", true,
       {{"line\r", false, "line"}, {"\nnext", false, "\r\nnext"}}},
      {"CR at the end of a piece, then a wait", true, {{"line\r", false, "line"}, {"", true, std::string("\r\0", 2)}}},
      {"CR then another byte", true, {{"a\r", false, "a"}, {"b", true, std::string("\r\0b", 3)}}},
      {"CR LF inside one piece", true, {{"a\r\nb\r", true, std::string("a\r\nb\r\0", 6)}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    LinkCore core(row.Telnet ? std::optional(TelnetRole::Answer) : std::nullopt, 0);
    for (const Step& step : row.Steps) {
      core.Queue(Bytes(step.Queue), 0);
      EXPECT_EQ(Flush(core, step.BurstOver), step.Want);
    }
  }
}

TEST(LinkCore, GatheredOutputIsDueAtAFewKiBOrTwoMilliseconds) {
  struct Row {
    const char* Name;
    std::size_t Queued;
    std::int64_t Age;  // milliseconds since the first byte
    bool Blocked;      // the kernel refused the last write
    bool Due;
  };
  const Row rows[] = {
      {"nothing queued", 0, 100, false, false},
      {"a piece, just now", 128, 0, false, false},
      {"a piece, 1 ms old", 128, 1, false, false},
      {"a piece, 2 ms old", 128, 2, false, true},
      {"just short of the gathering size", LinkCore::kGatherSize - 1, 0, false, false},
      {"the gathering size", LinkCore::kGatherSize, 0, false, true},
      {"old, but the kernel is full", 128, 50, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    LinkCore core(std::nullopt, 0);
    if (row.Blocked) {
      core.Queue(Bytes(std::string(100, 'b')), 0);
      core.TakeOutput(false);
      core.Wrote(10, true, 0);
      core.Wrote(0, true, 0);  // nothing more taken: 90 bytes still wait
    }
    const std::int64_t start = 1000;
    core.Queue(Bytes(std::string(row.Queued, 'x')), start);
    EXPECT_EQ(core.SendDue(start + row.Age), row.Due);
  }
}

// Output that does not move for 30 seconds ends the call as a hang-up would; a caller who
// takes anything, or a line with nothing to send, keeps it.
TEST(LinkCore, TheStallRule) {
  struct Row {
    const char* Name;
    std::vector<std::pair<std::int64_t, KernelQueue>> Kernel;  // (ms, kernel queue seen)
    std::int64_t Until;
    bool Carrier;
  };
  const Row rows[] = {
      {"the caller takes nothing", {{1000, {100, 100}}}, LinkCore::kStallMs, false},
      {"sent, never acknowledged", {{1000, {0, 100}}}, LinkCore::kStallMs, false},
      {"just short of the limit", {{1000, {100, 100}}}, LinkCore::kStallMs - 1, true},
      {"the caller took some at 20 s", {{20000, {0, 60}}}, 20000 + LinkCore::kStallMs - 1, true},
      {"the caller took everything", {{5000, {0, 0}}}, 100000, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    LinkCore core(std::nullopt, 0);
    core.Queue(Bytes(std::string(100, 'x')), 0);
    EXPECT_EQ(Flush(core, true).size(), 100u);
    for (const auto& [ms, n] : row.Kernel) {
      core.KernelQueued(n, ms);
      core.Tick(ms);
    }
    core.Tick(row.Until);
    EXPECT_EQ(core.Carrier(), row.Carrier);
  }
  LinkCore quiet(std::nullopt, 0);
  quiet.Tick(LinkCore::kStallMs * 10);
  EXPECT_TRUE(quiet.Carrier()) << "nothing to send is no stall";
}

TEST(LinkCore, StatusBits) {
  LinkCore core(std::nullopt, 0);
  const std::uint16_t idle = kStatusCarrier | kStatusOutputRoom | kStatusOutputEmpty;
  EXPECT_EQ(core.Bits(), idle);
  core.FromWire(Bytes("k"));
  EXPECT_EQ(core.Bits(), idle | kStatusInputReady);
  EXPECT_EQ(core.Take(), 'k');
  core.Queue(Bytes(std::string(LinkCore::kTransmitSize, 'x')), 0);
  EXPECT_EQ(core.Bits(), kStatusCarrier) << "a full queue";
  EXPECT_EQ(core.Queue(Bytes("more"), 0), 0u);
  core.TakeOutput(true);
  core.Wrote(LinkCore::kTransmitSize, false, 0);
  EXPECT_EQ(core.Bits(), kStatusCarrier | kStatusOutputRoom) << "written, not yet looked at";
  core.KernelQueued({.Unsent = 10, .Queued = 4000}, 0);
  EXPECT_EQ(core.Bits(), kStatusCarrier | kStatusOutputRoom) << "the kernel has not sent it all";
  EXPECT_FALSE(core.Drained());
  core.KernelQueued({.Unsent = 0, .Queued = 4000}, 0);
  EXPECT_EQ(core.Bits(), idle) << "sent: drained, though the caller has not acknowledged it";
  EXPECT_TRUE(core.Drained());
  EXPECT_EQ(core.Kernel(), 4000u) << "the stall rule still watches it";
  core.KernelQueued({}, 0);
  EXPECT_EQ(core.Bits(), idle);
  core.Queue(Bytes("x"), 0);
  core.CarrierLost();
  EXPECT_EQ(core.Bits(), kStatusOutputRoom | kStatusOutputEmpty);
  EXPECT_EQ(core.Queue(Bytes("dropped"), 0), 0u);
  EXPECT_TRUE(core.TakeOutput(true).empty());
}

// The caller's decoder must stay in step: a purge drops what is not written, but finishes
// a doubled IAC or a telnet command the kernel took only part of.
TEST(LinkCore, PurgeFinishesWhatWasStarted) {
  struct Row {
    const char* Name;
    std::string Queue;
    std::size_t Written;
    std::string WantAfter;
  };
  const Row rows[] = {
      {"between pairs", std::string(6, IAC), 4, ""},
      {"inside a pair", std::string(6, IAC), 3, std::string(1, IAC)},
      {"inside a break", std::string("a"), 2, std::string(1, BRK)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    LinkCore core(TelnetRole::Answer, 0);
    core.Queue(Bytes(row.Queue), 0);
    if (row.Name == std::string("inside a break")) core.QueueBreak();
    core.TakeOutput(true);
    core.Wrote(row.Written, true, 0);
    core.Purge();
    core.Queue(Bytes("z"), 0);
    EXPECT_EQ(Flush(core, true), row.WantAfter + "z");
  }
}

// Each refused option asks for an answer; a caller who sends requests but takes no answers
// is read no further once the answers fill the backlog.
TEST(LinkCore, ACallerWhoTakesNoAnswersIsLeftUnread) {
  LinkCore core(TelnetRole::Answer, 0);
  std::string request = {IAC, DO, '\x63'};
  std::size_t fed = 0;
  while (core.InputRoom() > 0 && fed < 10 * LinkCore::kBacklogSize) {
    core.FromWire(Bytes(request));
    fed += request.size();
  }
  EXPECT_GE(core.Pending(), LinkCore::kBacklogSize);
  EXPECT_LT(fed, 10 * LinkCore::kBacklogSize);
  const auto out = core.TakeOutput(true);
  ASSERT_GE(out.size(), 3u);
  EXPECT_EQ(std::string(out.begin(), out.begin() + 3), std::string({IAC, WONT, '\x63'}));
  core.Wrote(out.size(), false, 0);
  EXPECT_GT(core.InputRoom(), 0u);
}

TEST(LinkCore, TheReceiveQueueHoldsAtMostItsSize) {
  LinkCore core(std::nullopt, 0);
  core.FromWire(Bytes(std::string(LinkCore::kReceiveSize - 1, 'a')));
  EXPECT_EQ(core.InputRoom(), 1u);
  core.FromWire(Bytes("b"));
  EXPECT_EQ(core.InputRoom(), 0u);
  std::string got;
  while (core.InputReady()) got.push_back(static_cast<char>(core.Take()));
  EXPECT_EQ(got, std::string(LinkCore::kReceiveSize - 1, 'a') + "b");
  EXPECT_EQ(core.InputRoom(), LinkCore::kReceiveSize);
}

}  // namespace
}  // namespace quiv::platform
