// Placeholder until the sysop issue lands.
#include "kit/sysop/status_bar.h"

namespace quiv {
void ShowStatusPage(DoorState&, std::uint8_t) {}
std::uint8_t CallerAge(DoorState&) { return 0; }
// Foreground in the low four bits, background above them: 14 on 1 gives 30.
std::uint8_t StatusColour(const DoorState& s) {
  return static_cast<std::uint8_t>(GetByte(s.Config.Bytes, config::StatusFore) +
                                   16 * GetByte(s.Config.Bytes, config::StatusBack));
}
// The same packing with bit 7, the blink bit of a text-mode attribute: 15 on 1 gives 159.
std::uint8_t ChatColour(const DoorState& s) {
  return static_cast<std::uint8_t>((GetByte(s.Config.Bytes, config::ChatFore) +
                                    16 * GetByte(s.Config.Bytes, config::ChatBack)) | 0x80);
}
}  // namespace quiv
