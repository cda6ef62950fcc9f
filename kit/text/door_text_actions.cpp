#include "kit/text/door_text_actions.h"

#include <utility>

#include "kit/comm/fossil.h"
#include "kit/input/key_input.h"
#include "kit/term/screen_save.h"
#include "kit/text/display_file.h"

namespace quiv {

void DoorTextActions::WaitForEnter() { WaitForKeyIn(keys_, watch_, edges_, mode_, records_, link_, "\r"); }
void DoorTextActions::RingBell() { SendRemoteChar(mode_, link_, 0x07); }
void DoorTextActions::PauseOneSecond() { Pause(keys_, watch_, edges_, mode_, records_, link_, 1000); }
void DoorTextActions::HangUp() { SetDtr(link_, false); }
void DoorTextActions::ShowFile(std::string_view name, std::string_view abortKeys, std::uint8_t paging) {
  DisplayFile(display_, keys_, mode_, paths_, records_, edges_.CurrentAttr, name, abortKeys, paging);
}
void DoorTextActions::RunMacroCommand(std::string_view command) {
  SavedRegion saved = SaveRegion(records_, screen_, edges_, 1, 1, 80, 25);
  edges_.Screen.ClrScr();
  edges_.Events->CommandRequested(command);
  RestoreRegion(screen_, edges_, std::move(saved));
}

}  // namespace quiv
