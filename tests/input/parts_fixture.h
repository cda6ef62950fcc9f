// The input's parts for its tests, as the door would own them: the keys and the watch, and
// what a poll works through (the edges with the fake clock and a recording of the door's
// events, the call's mode and records, the link). Door open and local mode; the fake clock's
// numbers move as the test moves them, and its waits never sleep.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/bbsfiles/call_slices.h"
#include "kit/comm/link_slice.h"
#include "kit/input/input_slices.h"
#include "kit/input/key_input.h"
#include "kit/input/watchdog.h"
#include "kit/util/door_edges.h"
#include "kit/util/program_end.h"
#include "platform/console.h"
#include "platform/fossil_driver.h"
#include "support/fake_clock.h"
#include "support/recording_events.h"

namespace quiv::testing {

class PartsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    edges.UseClock(clock);
    edges.Events = &events;
    clock.Ms = 5000;
    console_ = platform::Console::Headless();
    edges.Console = console_.get();
    mode.DoorOpen = true;
    mode.LocalMode = true;
    SetWordField(exitinfo::TimeLimit, 1000);  // no test here runs out of time by accident
  }
  void SetWordField(const Field& f, std::uint16_t v) { SetWord(records.ExitInfo.Bytes, f, v); }
  std::uint16_t WordField(const Field& f) const { return GetWord(records.ExitInfo.Bytes, f); }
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
  // The log lines the input told the door's events.
  std::vector<std::string> Logged() const {
    std::vector<std::string> lines;
    for (const std::string& told : events.Told)
      if (told.starts_with("log ")) lines.push_back(told.substr(4));
    return lines;
  }

  FakeClock clock;
  RecordingEvents events;
  KeySlice keys;
  WatchSlice watch;
  DoorEdges edges;
  CallMode mode;
  CallRecords records;
  LinkSlice link;
  std::uint32_t& ticks = clock.TickCount;  // the BIOS count the next reading gives
  std::uint32_t& step = clock.TickStep;    // added after every reading
  int& readings = clock.TickReadings;
  std::int64_t& ms = clock.Ms;  // the millisecond clock of the lone-ESC wait
  std::int64_t& msStep = clock.MsStep;
  std::function<void()>& onReading = clock.OnTickReading;  // runs at every reading of the clock
  std::unique_ptr<platform::Console> console_;
};

}  // namespace quiv::testing
