#include "kit/core/kit_events.h"

#include <string>

#include "kit/core/door_state.h"
#include "kit/res/door_log.h"
#include "kit/sysop/node_messages.h"
#include "kit/sysop/run_command.h"
#include "kit/sysop/status_bar.h"
#include "kit/term/door_output.h"

namespace quiv {

void KitEvents::LiveFieldsChanged(std::uint32_t now) { DrawLiveFields(door_, door_, door_, now); }
void KitEvents::StatusPageChanged(int page) { RedrawStatusPage(door_, door_, door_, door_, door_, page); }
void KitEvents::StatusPageChosen(std::uint8_t page) { ShowStatusPage(door_, door_, door_, door_, door_, page); }
void KitEvents::ScreenCleared() { ShowNodeMessages(door_, door_, door_, door_, door_, door_, door_, door_, door_); }
void KitEvents::Notice(std::string_view text, bool lineEnd) {
  if (lineEnd)
    WriteLn(door_, std::string(text));
  else
    Write(door_, std::string(text));
}
void KitEvents::LogLine(std::string_view line) { WriteLog(door_, door_, door_, door_, door_, door_, line); }
void KitEvents::Failure(std::string_view line) { ReportFailure(door_, door_, door_, door_, door_, door_, line); }
void KitEvents::CommandRequested(std::string_view commandLine) {
  RunCommand(door_, door_, door_, door_, door_, door_, door_, door_, commandLine);
}

}  // namespace quiv
