// What every input test runs on: the fake clock, whose numbers the test moves and whose waits
// never sleep, the sysop's headless terminal, and a check that something ended the program.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "kit/util/program_end.h"
#include "platform/console.h"
#include "support/fake_clock.h"

namespace quiv::testing {

class ClockedTest : public ::testing::Test {
 protected:
  ClockedTest() : console_(platform::Console::Headless()) { clock.Ms = 5000; }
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

  FakeClock clock;
  std::uint32_t& ticks = clock.TickCount;  // the BIOS count the next reading gives
  std::uint32_t& step = clock.TickStep;    // added after every reading
  int& readings = clock.TickReadings;
  std::int64_t& ms = clock.Ms;  // the millisecond clock of the lone-ESC wait
  std::int64_t& msStep = clock.MsStep;
  std::function<void()>& onReading = clock.OnTickReading;  // runs at every reading of the clock
  std::unique_ptr<platform::Console> console_;
};

}  // namespace quiv::testing
