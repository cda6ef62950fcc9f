#include "kit/text/page_counter.h"

namespace quiv {

std::size_t PageCounter::Count(std::string_view block, int pageLength) {
  std::size_t n = 0;
  for (; n < block.size(); ++n) {
    if (Row >= pageLength) break;
    if (Column == 80) {  // the line wrapped; this character starts the next row
      ++Row;
      Column = 0;
      continue;
    }
    switch (block[n]) {
      case '\x07':  // BEL
        break;
      case '\x08':  // BS
        if (Column > 1) --Column;
        break;
      case '\x0A':  // LF
        ++Row;
        break;
      case '\x0C':  // FF: a fresh screen
        Row = 0;
        Column = 0;
        break;
      case '\x0D':  // CR
        Column = 1;
        break;
      default:
        ++Column;
        break;
    }
  }
  return n;
}

}  // namespace quiv
