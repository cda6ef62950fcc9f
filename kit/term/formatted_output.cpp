#include "kit/term/formatted_output.h"

#include <utility>

namespace quiv {

void WriteLiteral(DoorState& s, std::string_view text) {
  const bool codes = std::exchange(s.BacktickCodesOn, false);
  const bool macros = std::exchange(s.TextMacrosOn, false);
  Write(s, text);
  s.BacktickCodesOn = codes;
  s.TextMacrosOn = macros;
}

}  // namespace quiv
