#include "kit/term/formatted_output.h"

#include <algorithm>
#include <utility>

#include "kit/term/text_channel.h"

namespace quiv {

void WriteLiteral(DoorState& s, std::string_view text) {
  const bool codes = std::exchange(s.BacktickCodesOn, false);
  const bool macros = std::exchange(s.TextMacrosOn, false);
  // The output channel centres a piece that starts "`C:" whatever the codes, and a write
  // goes out in pieces of a channel buffer: each write here is one piece, and a backtick
  // that would start one goes on its own.
  while (!text.empty()) {
    const std::size_t n = text[0] == '`' ? 1 : std::min(text.size(), TextChannel::kBufferSize);
    Write(s, text.substr(0, n));
    text.remove_prefix(n);
  }
  s.BacktickCodesOn = codes;
  s.TextMacrosOn = macros;
}

}  // namespace quiv
