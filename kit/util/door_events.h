// DoorEvents: what a lower layer of the kit has to tell the layers above it, so that it need
// not include them (docs/code-map.md, Layers). The door's assembly makes the one that acts on
// them (kit/core/kit_events.h), holding what it needs, and the door's edges carry it; a
// notification carries only its own news. Tests may put a recording one in its place.
#pragma once

#include <cstdint>
#include <string_view>

namespace quiv {

class DoorEvents {
 public:
  virtual ~DoorEvents() = default;
  // The status bar's live fields (time left, the chat wish, the page-4 clock) may have
  // changed; `now` in BIOS ticks.
  virtual void LiveFieldsChanged(std::uint32_t now) = 0;
  // The fields of status page `page` changed: the page is drawn again (RedrawStatusPage).
  virtual void StatusPageChanged(int page) = 0;
  // The sysop chose a status page with a function key: ShowStatusPage's 1-20.
  virtual void StatusPageChosen(std::uint8_t page) = 0;
  // Both screens were cleared: node messages waiting for this node are shown now.
  virtual void ScreenCleared() = 0;
  // A notice for the sysop and the caller through the door's output, as Write writes it
  // ("Error opening CONFIG.RA!" with its line end, the bells after a failure).
  virtual void Notice(std::string_view text, bool lineEnd) = 0;
  // A line for the door log (WriteLog), and a failure the sysop must hear of (ReportFailure).
  virtual void LogLine(std::string_view line) = 0;
  virtual void Failure(std::string_view line) = 0;
  // A text macro (^X) asks for an external command: the sysop part runs it (RunCommand).
  virtual void CommandRequested(std::string_view commandLine) = 0;
};

// A notice through the door's output (DoorEvents::Notice): a line, or text.
inline void NoticeLine(DoorEvents& events, std::string_view line) { events.Notice(line, true); }
inline void NoticeText(DoorEvents& events, std::string_view text) { events.Notice(text, false); }

}  // namespace quiv
