#include "kit/core/kit_events.h"

#include <string>

#include "kit/core/door_state.h"
#include "kit/res/door_log.h"
#include "kit/sysop/node_messages.h"
#include "kit/sysop/run_command.h"
#include "kit/sysop/status_bar.h"
#include "kit/term/door_output.h"

namespace quiv {

void KitEvents::LiveFieldsChanged(std::uint32_t now) { DrawLiveFields(door_.Edges, door_.Records, door_.Status, now); }
void KitEvents::StatusPageChanged(int page) {
  RedrawStatusPage(door_.Edges, door_.Paths, door_.Mode, door_.Records, door_.Language, page);
}
void KitEvents::StatusPageChosen(std::uint8_t page) {
  ShowStatusPage(door_.Edges, door_.Paths, door_.Mode, door_.Records, door_.Language, page);
}
void KitEvents::ScreenCleared() { ShowNodeMessages(door_.OwnKeys, door_.Paths, door_.Term, door_.Channels); }
void KitEvents::Notice(std::string_view text, bool lineEnd) {
  if (lineEnd)
    WriteLn(door_.Channels, std::string(text));
  else
    Write(door_.Channels, std::string(text));
}
void KitEvents::LogLine(std::string_view line) {
  WriteLog(door_.Log, door_.Edges, door_.Mode, door_.Records, door_.HostMode, door_.Language, line);
}
void KitEvents::Failure(std::string_view line) {
  ReportFailure(door_.Log, door_.Edges, door_.Mode, door_.Records, door_.HostMode, door_.Language, line);
}
void KitEvents::CommandRequested(std::string_view commandLine) {
  RunCommand(door_.Watch, door_.Edges, door_.Mode, door_.Records, door_.Link, door_.Paths, door_.HostMode,
             door_.Language, commandLine);
}

}  // namespace quiv
