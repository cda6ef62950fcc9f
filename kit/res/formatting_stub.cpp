// Placeholder until the resources issue lands.
#include "kit/res/formatting.h"

namespace quiv {
std::string FormatDate(DoorState&, std::string_view date, std::uint8_t) { return std::string(date.substr(0, 8)); }
std::string FlagString(std::uint8_t flags) {
  std::string out;
  for (int bit = 0; bit < 8; ++bit) out += (flags & (1 << bit)) ? 'X' : '-';
  return out;
}
}  // namespace quiv
