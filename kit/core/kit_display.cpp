#include "kit/core/kit_display.h"

#include "kit/comm/fossil.h"
#include "kit/core/door_state.h"
#include "kit/input/key_input.h"
#include "kit/res/language.h"
#include "kit/term/door_output.h"
#include "kit/util/idle.h"

namespace quiv {

std::unique_ptr<DisplaySource> KitDisplayHost::Open(const std::string& dosPath) {
  return OpenDosDisplaySource(dosPath);
}
void KitDisplayHost::Write(std::string_view text) { quiv::Write(door_, text); }
bool KitDisplayHost::KeyAvailable() { return quiv::KeyAvailable(door_, door_, door_, door_, door_, door_); }
std::uint8_t KitDisplayHost::GetKey() { return quiv::GetKey(door_, door_, door_, door_, door_, door_); }
void KitDisplayHost::FlushKeys() { quiv::FlushKeys(door_, door_, door_, door_, door_, door_); }
std::uint16_t KitDisplayHost::FossilStatus() { return FossilOutputStatus(door_); }
void KitDisplayHost::WaitOutputDrained() { quiv::WaitOutputDrained(door_); }
void KitDisplayHost::PurgeRemoteOutput() { quiv::PurgeRemoteOutput(door_, door_); }
void KitDisplayHost::Idle(int ms) { IdleWait(door_, ms); }
std::string KitDisplayHost::Prompt(std::uint16_t number) { return GetPrompt(door_, number); }

}  // namespace quiv
