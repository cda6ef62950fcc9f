#include "kit/term/formatted_output.h"

#include <algorithm>

#include "kit/term/output_road.h"
#include "kit/term/text_channel.h"

namespace quiv {

void WriteLiteral(OutputSlice& out, std::string_view text) {
  OutputRoad& road = *out.Road;
  const FilterSwitches was = road.SwitchFilter({false, false});
  // The output channel centres a piece that starts "`C:" whatever the codes, and a write
  // goes out in pieces of a channel buffer: each write here is one piece, and a backtick
  // that would start one goes on its own.
  while (!text.empty()) {
    const std::size_t n = text[0] == '`' ? 1 : std::min(text.size(), TextChannel::kBufferSize);
    Write(out, text.substr(0, n));
    text.remove_prefix(n);
  }
  road.SwitchFilter(was);
}

}  // namespace quiv
