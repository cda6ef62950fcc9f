/*
 * Carries a display file's needs out on the door: text goes through the output slice, while keys,
 * link state, purging and waiting go through the parts held in the key input. Prompts are looked
 * up in the language slice on each call.
 */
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
// The quiv:: is needed: inside the class, plain Write would find this member and hide the free
// function.
void DoorDisplayHost::Write(std::string_view text) { quiv::Write(out_, text); }
bool DoorDisplayHost::KeyAvailable() { return quiv::KeyAvailable(input_); }
std::uint8_t DoorDisplayHost::GetKey() { return quiv::GetKey(input_); }
void DoorDisplayHost::FlushKeys() { quiv::FlushKeys(input_); }
std::uint16_t DoorDisplayHost::FossilStatus() { return FossilOutputStatus(input_.Link); }
void DoorDisplayHost::WaitOutputDrained() { quiv::WaitOutputDrained(input_.Link); }
void DoorDisplayHost::PurgeRemoteOutput() { quiv::PurgeRemoteOutput(input_.Records, input_.Link); }
void DoorDisplayHost::Idle(int ms) { IdleWait(input_.Edges, ms); }
std::string DoorDisplayHost::Prompt(std::uint16_t number) { return GetPrompt(language_, number); }

}  // namespace quiv
