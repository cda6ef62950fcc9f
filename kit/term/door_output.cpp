// Skeleton: text reaches the local screen through the interpreters; the foundation issue
// completes the channel.
#include "kit/term/door_output.h"

#include "kit/comm/fossil.h"
#include "kit/input/key_input.h"
#include "kit/term/local_interpreters.h"
#include "kit/text/filter.h"
#include "kit/util/strings.h"

namespace quiv {
void Write(DoorState& s, std::string_view text) {
  if (!s.OutputInstalled) {
    s.Screen.TextAttr = s.CurrentAttr;
    s.Screen.Write(text);
    return;
  }
  for (char c : text) {
    std::string out;
    for (char a : AvatarCollect(s, static_cast<std::uint8_t>(c)))
      out += FilterChar(s, static_cast<std::uint8_t>(a));
    SendRemoteString(s, out);
    for (char o : out) AnsiLocalChar(s, static_cast<std::uint8_t>(o));
  }
  KeyAvailable(s);
}
void Write(DoorState& s, char ch) { Write(s, std::string_view(&ch, 1)); }
void Write(DoorState& s, std::int32_t number) { Write(s, IntToStr(number)); }
void WriteLn(DoorState& s, std::string_view text) {
  Write(s, std::string(text) + "\r\n");
}
std::string ReadLn(DoorState& s) {
  std::string line;
  for (;;) {
    const std::uint8_t k = GetKey(s);
    if (k == 13) break;
    line.push_back(static_cast<char>(k));
  }
  return line;
}
void InstallDoorOutput(DoorState& s) { s.OutputInstalled = true; }
void RestoreStandardChannels(DoorState& s) { s.OutputInstalled = false; }
void FlushOutput(DoorState&) {}
}  // namespace quiv
