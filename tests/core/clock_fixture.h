// The assembled door for the input tests that need its output, log or status bar: door open
// and local mode, on the fake clock.
#pragma once

#include <cstdint>
#include <string>

#include "input/clocked_test.h"
#include "kit/core/door_state.h"
#include "kit/input/key_input.h"
#include "kit/input/watchdog.h"
#include "platform/console.h"

namespace quiv::testing {

class ClockTest : public ClockedTest {
 protected:
  void SetUp() override {
    s.Edges.UseClock(clock);
    s.Edges.Console = console_.get();
    s.Mode.DoorOpen = true;
    s.Mode.LocalMode = true;
    SetWordField(exitinfo::TimeLimit, 1000);  // no test here runs out of time by accident
  }
  void SetWordField(const Field& f, std::uint16_t v) { SetWord(s.Records.ExitInfo.Bytes, f, v); }
  std::uint16_t WordField(const Field& f) const { return GetWord(s.Records.ExitInfo.Bytes, f); }
  // The default hooks bound to this state, as door open binds them.
  InactivityProc DefaultInactivityHook() { return InactivityProc::To<&ClockTest::InactivityOn>(*this); }
  TimeWarningProc DefaultTimeWarningHook() { return TimeWarningProc::To<&ClockTest::TimeWarningOn>(*this); }
  bool InactivityOn(std::uint16_t minutesIdle) {
    return DefaultInactivity(s.Channels, s.Link, s.Language, minutesIdle);
  }
  void TimeWarningOn(std::uint16_t minutesLeft) { DefaultTimeWarning(s.Channels, s.Link, s.Language, minutesLeft); }
  std::string ScreenText() const {
    std::string all;
    for (int row = 1; row <= 25; ++row) all += s.Edges.Screen.Row(row) + "\n";
    return all;
  }

  DoorState s;
};

}  // namespace quiv::testing
