#include "kit/text/door_display_host.h"

#include "kit/comm/fossil.h"
#include "kit/input/key_input.h"
#include "kit/res/language.h"
#include "kit/term/door_output.h"
#include "kit/util/idle.h"

namespace quiv {

std::unique_ptr<DisplaySource> DoorDisplayHost::Open(const std::string& dosPath) {
  return OpenDosDisplaySource(dosPath);
}
void DoorDisplayHost::Write(std::string_view text) { quiv::Write(out_, text); }
bool DoorDisplayHost::KeyAvailable() { return quiv::KeyAvailable(keys_, watch_, edges_, mode_, records_, link_); }
std::uint8_t DoorDisplayHost::GetKey() { return quiv::GetKey(keys_, watch_, edges_, mode_, records_, link_); }
void DoorDisplayHost::FlushKeys() { quiv::FlushKeys(keys_, watch_, edges_, mode_, records_, link_); }
std::uint16_t DoorDisplayHost::FossilStatus() { return FossilOutputStatus(link_); }
void DoorDisplayHost::WaitOutputDrained() { quiv::WaitOutputDrained(link_); }
void DoorDisplayHost::PurgeRemoteOutput() { quiv::PurgeRemoteOutput(records_, link_); }
void DoorDisplayHost::Idle(int ms) { IdleWait(edges_, ms); }
std::string DoorDisplayHost::Prompt(std::uint16_t number) { return GetPrompt(language_, number); }

}  // namespace quiv
