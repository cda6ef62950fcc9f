// The input's parts for its tests, as the door would own them: the keys and the watch, and
// what a poll works through (the edges on the fake clock with a recording of the door's
// events, the call's mode and records, the link). Door open and local mode.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "clocked_test.h"
#include "kit/bbsfiles/call_slices.h"
#include "kit/comm/link_slice.h"
#include "kit/input/input_slices.h"
#include "kit/input/key_parts.h"
#include "kit/input/key_input.h"
#include "kit/input/watchdog.h"
#include "kit/util/door_edges.h"
#include "platform/fossil_driver.h"
#include "support/recording_events.h"

namespace quiv::testing {

class PartsTest : public ClockedTest {
 protected:
  void SetUp() override {
    edges.UseClock(clock);
    edges.Events = &events;
    edges.Console = console_.get();
    mode.DoorOpen = true;
    mode.LocalMode = true;
    SetWordField(exitinfo::TimeLimit, 1000);  // no test here runs out of time by accident
  }
  void SetWordField(const Field& f, std::uint16_t v) { SetWord(records.ExitInfo.Bytes, f, v); }
  std::uint16_t WordField(const Field& f) const { return GetWord(records.ExitInfo.Bytes, f); }
  // The log lines the input told the door's events.
  std::vector<std::string> Logged() const {
    std::vector<std::string> lines;
    for (const std::string& told : events.Told)
      if (told.starts_with("log ")) lines.push_back(told.substr(4));
    return lines;
  }

  RecordingEvents events;
  KeySlice keys;
  WatchSlice watch;
  DoorEdges edges;
  CallMode mode;
  CallRecords records;
  LinkSlice link;
  KeyParts input{keys, watch, edges, mode, records, link};
};

}  // namespace quiv::testing
