// Placeholder until the text issue lands: pass-through.
#include "kit/text/filter.h"

namespace quiv {
std::string FilterChar(DoorState&, std::uint8_t ch) { return std::string(1, static_cast<char>(ch)); }
}  // namespace quiv
