// A door state for the input tests: door open, local mode, the clock a plain number the test
// moves, and the idle poll made instant by a descriptor that is always readable.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "kit/core/door_state.h"
#include "kit/util/program_end.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/idle.h"

namespace quiv::testing {

class ClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pipe(wake_), 0);
    ASSERT_EQ(write(wake_[1], "x", 1), 1);
    platform::WatchDescriptor(wake_[0]);
    console_ = platform::Console::Headless();
    s.Console = console_.get();
    s.DoorOpen = true;
    s.LocalMode = true;
    SetWordField(exitinfo::TimeLimit, 1000);  // no test here runs out of time by accident
    s.TickSource = [this] {
      const std::uint32_t now = ticks % platform::kTicksPerDay;
      ticks = now + step;
      ++readings;
      if (onReading) onReading();
      return now;
    };
    s.MsSource = [this] {
      const std::int64_t now = ms;
      ms += msStep;
      return now;
    };
  }
  void TearDown() override {
    platform::UnwatchDescriptor(wake_[0]);
    close(wake_[0]);
    close(wake_[1]);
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
  std::string ScreenText() const {
    std::string all;
    for (int row = 1; row <= 25; ++row) all += s.Screen.Row(row) + "\n";
    return all;
  }

  DoorState s;
  std::uint32_t ticks = 1000;  // the BIOS count the next reading gives
  std::uint32_t step = 0;      // added after every reading
  int readings = 0;
  std::int64_t ms = 5000;  // the millisecond clock of the lone-ESC wait
  std::int64_t msStep = 0;
  std::function<void()> onReading;  // runs at every reading of the clock
  std::unique_ptr<platform::Console> console_;

 private:
  int wake_[2] = {-1, -1};
};

}  // namespace quiv::testing
