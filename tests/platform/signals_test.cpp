#include "platform/signals.h"

#include <signal.h>

#include <gtest/gtest.h>

#include "platform/clock.h"

namespace quiv::platform {
namespace {

TEST(Signals, BecomeFlagsThePollSees) {
  InstallSignalHandlers();
  InstallSignalHandlers();  // twice is harmless
  SetTerminateRequested(false);
  SetHangupSignalled(false);
  struct Row {
    const char* Name;
    int Signal;
    bool Terminate, Hangup;
  };
  const Row rows[] = {
      {"SIGTERM ends in order", SIGTERM, true, false},
      {"SIGINT ends in order", SIGINT, true, false},
      {"SIGHUP is the line gone", SIGHUP, false, true},
      {"SIGPIPE is ignored", SIGPIPE, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    // raise returns only after the handler has run, so the flags can be checked at once.
    ASSERT_EQ(::raise(row.Signal), 0);  // the process lives on
    EXPECT_EQ(TerminateRequested(), row.Terminate);
    EXPECT_EQ(HangupSignalled(), row.Hangup);
    SetTerminateRequested(false);
    SetHangupSignalled(false);
  }
  ASSERT_EQ(::raise(SIGWINCH), 0);
  EXPECT_TRUE(TakeResizeSignal());
  // The first call took the flag and cleared it.
  EXPECT_FALSE(TakeResizeSignal());  // once per signal
}

TEST(Signals, EachEndingSignalEndsOneWaitOfTheDoor) {
  InstallSignalHandlers();
  SystemClock clock;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(sig);
    // Come before the wait: the wait does not sleep through it.
    ASSERT_EQ(::raise(sig), 0);
    std::int64_t start = MonotonicMs();
    EXPECT_EQ(clock.Poll(nullptr, 0, 10000), 0);
    EXPECT_LT(MonotonicMs() - start, 5000);
    // Seen once: the end's own waits wait again (what it still sends drains).
    start = MonotonicMs();
    EXPECT_EQ(clock.Poll(nullptr, 0, 30), 0);
    EXPECT_GE(MonotonicMs() - start, 30);
    SetTerminateRequested(false);
    SetHangupSignalled(false);
  }
}

}  // namespace
}  // namespace quiv::platform
