/*
 * Turns each text action into calls on the key input, link, screen or display. ShowFile and
 * RunMacroCommand are the involved ones, since they hand over to the display code and to the
 * door's event handler.
 */
#include "kit/text/door_text_actions.h"

#include <utility>

#include "kit/comm/fossil.h"
#include "kit/input/key_input.h"
#include "kit/term/screen_save.h"
#include "kit/text/display_file.h"

namespace quiv {

void DoorTextActions::WaitForEnter() { WaitForKeyIn(input_, "\r"); }
void DoorTextActions::RingBell() { SendRemoteChar(input_.Mode, input_.Link, 0x07); }
void DoorTextActions::PauseOneSecond() { Pause(input_, 1000); }
void DoorTextActions::HangUp() { SetDtr(input_.Link, false); }
void DoorTextActions::ShowFile(std::string_view name, std::string_view abortKeys, std::uint8_t paging) {
  DisplayFile(display_, input_.Keys, input_.Mode, paths_, input_.Records, input_.Edges.CurrentAttr, name, abortKeys,
              paging);
}
void DoorTextActions::RunMacroCommand(std::string_view command) {
  // The 80 by 25 region must be saved before ClrScr wipes it, and is put back once
  // CommandRequested returns.
  SavedRegion saved = SaveRegion(input_.Records, screen_, input_.Edges, 1, 1, 80, 25);
  input_.Edges.Screen.ClrScr();
  input_.Edges.Events->CommandRequested(command);
  RestoreRegion(screen_, input_.Edges, std::move(saved));
}

}  // namespace quiv
