// DORINFO1.DEF of any bytes: the port does not depend on how the bytes arrive, and no kept
// line grows past kDropLineLimit characters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "kit/bbsfiles/dor_info.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quiv;
  const std::span<const std::uint8_t> bytes(data, size);
  DorInfoReader whole;
  whole.Feed(bytes);
  const std::size_t cut = size ? data[0] % (size + 1) : 0;
  DorInfoReader split;
  split.Feed(bytes.first(cut));
  split.Feed(bytes.subspan(cut));
  if (whole.ComPort() != split.ComPort()) std::abort();
  for (int n = 1; n <= 4; ++n)
    if (whole.Line(n).size() > kDropLineLimit || whole.Line(n) != split.Line(n)) std::abort();
  return 0;
}
