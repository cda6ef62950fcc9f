// What other nodes leave for the door: a NODE<n>.RA message and a PageStat.RA mode line.
// Any bytes give lines without line ends, never more text than came in, and some mode.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "kit/sysop/paging.h"
#include "kit/util/dos_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::size_t total = 0;
  for (const auto& line : quiv::DosTextLines(text)) {
    if (line.find_first_of("\r\n\x1A") != std::string_view::npos) std::abort();
    total += line.size();
  }
  if (total > size) std::abort();
  const std::uint8_t mode = quiv::ParsePagingMode(text);
  (void)quiv::PagingAllowedFor(mode, text.substr(0, 5), text.substr(size / 2), "12:00");
  return 0;
}
