// DoorEvents that only record what they are told, one line each, for tests that check what a
// lower layer tells the ones above and that it does nothing of theirs itself.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kit/util/door_events.h"

namespace quiv::testing {

class RecordingEvents final : public DoorEvents {
 public:
  void LiveFieldsChanged(DoorEdges&, std::uint32_t now) override { Told.push_back("live " + std::to_string(now)); }
  void StatusPageChanged(DoorEdges&, int page) override { Told.push_back("page " + std::to_string(page)); }
  void StatusPageChosen(DoorEdges&, std::uint8_t page) override { Told.push_back("chosen " + std::to_string(page)); }
  void ScreenCleared(DoorEdges&) override { Told.push_back("cleared"); }
  void Notice(DoorEdges&, std::string_view text, bool lineEnd) override {
    Told.push_back((lineEnd ? "line " : "text ") + std::string(text));
  }
  void LogLine(DoorEdges&, std::string_view line) override { Told.push_back("log " + std::string(line)); }
  void Failure(DoorEdges&, std::string_view line) override { Told.push_back("failure " + std::string(line)); }
  void CommandRequested(DoorEdges&, std::string_view line) override { Told.push_back("command " + std::string(line)); }
  std::vector<std::string> Told;
};

}  // namespace quiv::testing
