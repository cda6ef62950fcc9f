// Placeholder until the input issue lands: local keys only.
#include "kit/input/key_input.h"

#include "kit/core/idle.h"
#include "platform/console.h"
#include "platform/idle.h"

namespace quiv {
namespace {
void TakeLocalKey(DoorState& s) {
  // The cap is tested before the read, so a two-byte key taken at 249 bytes leaves 251.
  if (!s.Console || s.LocalKeys.size() >= 250) return;
  if (auto k = s.Console->ReadKey()) {
    s.LocalKeys.push_back(static_cast<char>(k->Char));
    // A zero goes in ahead of its scan code, so such a key takes two GetKey calls to read.
    if (k->Char == 0) s.LocalKeys.push_back(static_cast<char>(k->Scan));
  }
}
}  // namespace
bool KeyAvailable(DoorState& s) {
  TakeLocalKey(s);
  return !s.LocalKeys.empty() || !s.RemoteKeys.empty();
}
std::uint8_t GetKey(DoorState& s) {
  while (!KeyAvailable(s)) IdleWait(s, platform::kTickMs);
  std::string& from = !s.LocalKeys.empty() ? s.LocalKeys : s.RemoteKeys;
  s.LastKeyLocal = &from == &s.LocalKeys;
  const auto k = static_cast<std::uint8_t>(from[0]);
  from.erase(0, 1);
  return k;
}
void FlushKeys(DoorState& s) {
  while (KeyAvailable(s)) GetKey(s);
}
std::uint8_t WaitForKeyIn(DoorState& s, std::string_view set) {
  for (;;) {
    const std::uint8_t k = GetKey(s);
    // The scan code that follows a zero is read and dropped, so it cannot match a letter in set.
    if (k == 0) GetKey(s);
    if (set.find(static_cast<char>(k)) != std::string_view::npos) return k;
  }
}
void Pause(DoorState& s, std::uint16_t milliseconds) {
  IdleWait(s, milliseconds);
  // Called for its side effect: a waiting console key moves into LocalKeys.
  KeyAvailable(s);
}
bool DefaultInactivity(DoorState&, std::uint16_t) { return false; }
}  // namespace quiv
