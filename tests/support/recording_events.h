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
  void LiveFieldsChanged(std::uint32_t now) override { Told.push_back("live " + std::to_string(now)); }
  void StatusPageChanged(int page) override { Told.push_back("page " + std::to_string(page)); }
  void StatusPageChosen(std::uint8_t page) override { Told.push_back("chosen " + std::to_string(page)); }
  void ScreenCleared() override { Told.push_back("cleared"); }
  void Notice(std::string_view text, bool lineEnd) override {
    Told.push_back((lineEnd ? "line " : "text ") + std::string(text));
  }
  void LogLine(std::string_view line) override { Told.push_back("log " + std::string(line)); }
  void Failure(std::string_view line) override { Told.push_back("failure " + std::string(line)); }
  void CommandRequested(std::string_view line) override { Told.push_back("command " + std::string(line)); }
  std::vector<std::string> Told;
};

}  // namespace quiv::testing
