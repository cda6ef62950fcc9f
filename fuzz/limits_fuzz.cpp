// LIMITS.RA of any bytes, the new level from the input's first two bytes: the chosen record
// is zero or a whole record of the file at the highest level not above the new one.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "kit/bbsfiles/exit_info_layout.h"
#include "kit/bbsfiles/limits_choice.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quiv;
  if (size < 2) return 0;
  const auto level = static_cast<std::uint16_t>(data[0] | data[1] << 8);
  const std::span<const std::uint8_t> file(data + 2, size - 2);
  const LimitsImage chosen = ChooseLimits(file, level);
  const std::uint16_t got = GetWord(chosen.Bytes, limits::Security);
  if (got > level) std::abort();
  bool found = got == 0 && chosen == LimitsImage{};
  for (std::size_t i = 0; i + LimitsSize <= file.size(); i += LimitsSize) {
    const auto rec = file.subspan(i, LimitsSize);
    const std::uint16_t l = GetWord(rec, limits::Security);
    if (l > got && l <= level) std::abort();  // a better record was passed over
    if (!found && l == got && std::equal(rec.begin(), rec.end(), chosen.Bytes.begin())) found = true;
  }
  if (!found) std::abort();
  ExitInfoImage e;
  e.FillPattern();
  ApplyLimitsRecord(e.Bytes, chosen.Bytes);
  if (GetWord(e.Bytes, exitinfo::TimeLimit) == 0) std::abort();
  return 0;
}
