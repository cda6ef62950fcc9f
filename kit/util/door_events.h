// DoorEvents: what a lower layer of the kit has to tell the layers above it, so that it need
// not include them (docs/code-map.md, Layers). The top layer implements it
// (kit/core/kit_events.h) and the door's edges carry it; every notification takes the edges
// of the door's state, which the implementation, knowing the whole, takes as the whole, so
// one implementation serves every DoorState. Tests may put a recording one in its place.
#pragma once

#include <cstdint>
#include <string_view>

namespace quiv {

struct DoorEdges;

class DoorEvents {
 public:
  virtual ~DoorEvents() = default;
  // The status bar's live fields (time left, the chat wish, the page-4 clock) may have
  // changed; `now` in BIOS ticks.
  virtual void LiveFieldsChanged(DoorEdges& s, std::uint32_t now) = 0;
  // The fields of status page `page` changed: the page is drawn again (RedrawStatusPage).
  virtual void StatusPageChanged(DoorEdges& s, int page) = 0;
  // The sysop chose a status page with a function key: ShowStatusPage's 1-20.
  virtual void StatusPageChosen(DoorEdges& s, std::uint8_t page) = 0;
  // Both screens were cleared: node messages waiting for this node are shown now.
  virtual void ScreenCleared(DoorEdges& s) = 0;
  // A notice for the sysop and the caller through the door's output, as Write writes it
  // ("Error opening CONFIG.RA!" with its line end, the bells after a failure).
  virtual void Notice(DoorEdges& s, std::string_view text, bool lineEnd) = 0;
  // A line for the door log (WriteLog), and a failure the sysop must hear of (ReportFailure).
  virtual void LogLine(DoorEdges& s, std::string_view line) = 0;
  virtual void Failure(DoorEdges& s, std::string_view line) = 0;
  // A text macro (^X) asks for an external command: the sysop part runs it (RunCommand).
  virtual void CommandRequested(DoorEdges& s, std::string_view commandLine) = 0;
};

}  // namespace quiv
