// DoorEvents: what a lower layer of the kit has to tell the layers above it, so that it need
// not include them (docs/code-map.md, Layers). The top layer implements it
// (kit/core/kit_events.h) and DoorState carries it; every notification takes the door's state,
// so one implementation serves every DoorState. Tests may put a recording one in its place.
#pragma once

#include <cstdint>
#include <string_view>

namespace quiv {

struct DoorState;

class DoorEvents {
 public:
  virtual ~DoorEvents() = default;
  // The status bar's live fields (time left, the chat wish, the page-4 clock) may have
  // changed; `now` in BIOS ticks.
  virtual void LiveFieldsChanged(DoorState& s, std::uint32_t now) = 0;
  // The fields of status page `page` changed: the page is drawn again (RedrawStatusPage).
  virtual void StatusPageChanged(DoorState& s, int page) = 0;
  // The sysop chose a status page with a function key: ShowStatusPage's 1-20.
  virtual void StatusPageChosen(DoorState& s, std::uint8_t page) = 0;
  // Both screens were cleared: node messages waiting for this node are shown now.
  virtual void ScreenCleared(DoorState& s) = 0;
};

}  // namespace quiv
