// A door state for the input tests: door open, local mode, and the fake clock, whose
// numbers the test moves and whose waits never sleep.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "kit/core/door_state.h"
#include "kit/input/key_input.h"
#include "kit/input/watchdog.h"
#include "kit/util/program_end.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "support/fake_clock.h"

namespace quiv::testing {

class ClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s.UseClock(clock);
    clock.Ms = 5000;
    console_ = platform::Console::Headless();
    s.Console = console_.get();
    s.DoorOpen = true;
    s.LocalMode = true;
    SetWordField(exitinfo::TimeLimit, 1000);  // no test here runs out of time by accident
  }
  void SetWordField(const Field& f, std::uint16_t v) { SetWord(s.ExitInfo.Bytes, f, v); }
  std::uint16_t WordField(const Field& f) const { return GetWord(s.ExitInfo.Bytes, f); }
  // Runs f and reports whether it ended the program (with exit code 0).
  template <typename F>
  bool Ends(F&& f) {
    try {
      f();
    } catch (const ProgramEnd& e) {
      EXPECT_EQ(e.Code, 0);
      return true;
    }
    return false;
  }
  // The default hooks bound to this state, as door open binds them.
  InactivityProc DefaultInactivityHook() { return InactivityProc::To<&ClockTest::InactivityOn>(*this); }
  TimeWarningProc DefaultTimeWarningHook() { return TimeWarningProc::To<&ClockTest::TimeWarningOn>(*this); }
  bool InactivityOn(std::uint16_t minutesIdle) { return DefaultInactivity(s, s, s, minutesIdle); }
  void TimeWarningOn(std::uint16_t minutesLeft) { DefaultTimeWarning(s, s, s, minutesLeft); }
  std::string ScreenText() const {
    std::string all;
    for (int row = 1; row <= 25; ++row) all += s.Screen.Row(row) + "\n";
    return all;
  }

  FakeClock clock;
  DoorState s;
  std::uint32_t& ticks = clock.TickCount;  // the BIOS count the next reading gives
  std::uint32_t& step = clock.TickStep;    // added after every reading
  int& readings = clock.TickReadings;
  std::int64_t& ms = clock.Ms;  // the millisecond clock of the lone-ESC wait
  std::int64_t& msStep = clock.MsStep;
  std::function<void()>& onReading = clock.OnTickReading;  // runs at every reading of the clock
  std::unique_ptr<platform::Console> console_;
};

}  // namespace quiv::testing
