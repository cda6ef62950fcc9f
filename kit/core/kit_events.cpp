#include "kit/core/kit_events.h"

#include <string>

#include "kit/core/door_state.h"
#include "kit/res/door_log.h"
#include "kit/sysop/node_messages.h"
#include "kit/sysop/run_command.h"
#include "kit/sysop/status_bar.h"
#include "kit/term/door_output.h"

namespace quiv {

namespace {
// Every DoorEdges the kit tells about is part of a DoorState.
DoorState& Whole(DoorEdges& s) { return static_cast<DoorState&>(s); }

class Events final : public DoorEvents {
 public:
  void LiveFieldsChanged(DoorEdges& s, std::uint32_t now) override { DrawLiveFields(s, Whole(s), Whole(s), now); }
  void StatusPageChanged(DoorEdges& s, int page) override { RedrawStatusPage(Whole(s), page); }
  void StatusPageChosen(DoorEdges& s, std::uint8_t page) override { ShowStatusPage(Whole(s), page); }
  void ScreenCleared(DoorEdges& s) override { ShowNodeMessages(Whole(s)); }
  void Notice(DoorEdges& s, std::string_view text, bool lineEnd) override {
    if (lineEnd)
      WriteLn(Whole(s), std::string(text));
    else
      Write(Whole(s), std::string(text));
  }
  void LogLine(DoorEdges& s, std::string_view line) override { WriteLog(Whole(s), line); }
  void Failure(DoorEdges& s, std::string_view line) override { ReportFailure(Whole(s), line); }
  void CommandRequested(DoorEdges& s, std::string_view commandLine) override { RunCommand(Whole(s), commandLine); }
};
}  // namespace

DoorEvents& KitEvents() {
  static Events events;
  return events;
}

}  // namespace quiv
