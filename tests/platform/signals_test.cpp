/*
 * Raises real signals in the test process and checks which flag each one sets, clearing the flags
 * between rows so that none carries over.
 */
#include "platform/signals.h"

#include <signal.h>

#include <gtest/gtest.h>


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

}  // namespace
}  // namespace quiv::platform
