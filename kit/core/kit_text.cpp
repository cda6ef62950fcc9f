/*
 * Carries out the filter's text actions on one door, passing that same door once for each part a
 * kit function asks for.
 */
#include "kit/core/kit_text.h"

#include <utility>

#include "kit/comm/fossil.h"
#include "kit/core/door_state.h"
#include "kit/input/key_input.h"
#include "kit/term/screen_save.h"
#include "kit/text/display_file.h"

namespace quiv {

void KitTextActions::WaitForEnter() { WaitForKeyIn(door_, door_, door_, door_, door_, door_, "\r"); }
void KitTextActions::RingBell() { SendRemoteChar(door_, door_, 0x07); }
void KitTextActions::PauseOneSecond() { Pause(door_, door_, door_, door_, door_, door_, 1000); }
void KitTextActions::HangUp() { SetDtr(door_, false); }
void KitTextActions::ShowFile(std::string_view name, std::string_view abortKeys, std::uint8_t paging) {
  DisplayFile(door_, door_, door_, door_, door_, door_.CurrentAttr, name, abortKeys, paging);
}
void KitTextActions::RunMacroCommand(std::string_view command) {
  // The whole 80 by 25 screen is saved before it is cleared for the command, then put back, so
  // what the command drew does not stay.
  SavedRegion saved = SaveRegion(door_, door_, door_, 1, 1, 80, 25);
  door_.Screen.ClrScr();
  door_.Events->CommandRequested(command);
  RestoreRegion(door_, door_, std::move(saved));
}

}  // namespace quiv
