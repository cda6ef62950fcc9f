// The kit's own DoorEvents: each notification of a lower layer handed to the part above that
// acts on it (the status bar, node messages, the output, the log). The door's assembly makes
// one over the door it belongs to; every DoorState holds its own.
#pragma once

#include <cstdint>
#include <string_view>

#include "kit/util/door_events.h"

namespace quiv {

struct DoorState;

class KitEvents final : public DoorEvents {
 public:
  explicit KitEvents(DoorState& door) : door_(door) {}
  KitEvents(const KitEvents&) = delete;
  KitEvents& operator=(const KitEvents&) = delete;

  void LiveFieldsChanged(std::uint32_t now) override;
  void StatusPageChanged(int page) override;
  void StatusPageChosen(std::uint8_t page) override;
  void ScreenCleared() override;
  void Notice(std::string_view text, bool lineEnd) override;
  void LogLine(std::string_view line) override;
  void Failure(std::string_view line) override;
  void CommandRequested(std::string_view commandLine) override;

 private:
  DoorState& door_;
};

}  // namespace quiv
