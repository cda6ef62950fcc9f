// Placeholder until the input issue lands.
#include "kit/input/watchdog.h"

namespace quiv {
void CountTicks(DoorState&) {}
void Watchdog(DoorState&) {}
void AdjustTimeLeft(DoorState& s, std::int16_t minutes) {
  const int t = GetWord(s.ExitInfo.Bytes, exitinfo::TimeLimit) + minutes;
  // With 5 minutes left and minutes at -10, t is -5 and 0 is stored; the bare cast would give
  // 65531.
  SetWord(s.ExitInfo.Bytes, exitinfo::TimeLimit, static_cast<std::uint16_t>(t < 0 ? 0 : t));
}
void DefaultTimeWarning(DoorState&, std::uint16_t) {}
}  // namespace quiv
