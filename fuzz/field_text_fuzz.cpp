// quivtool make's field=value parser over any text, for any field of any record type: a
// refused text leaves the record as it was, an accepted one touches only its field and
// prints back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "kit/bbsfiles/record_text.h"
#include "kit/bbsfiles/record_types.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quiv;
  if (size < 2) return 0;
  const RecordType& type = RecordTypes[data[0] % RecordTypes.size()];
  const Field& f = type.Fields[data[1] % type.Fields.size()];
  const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
  std::vector<std::uint8_t> rec(type.RecordSize);
  for (std::size_t i = 0; i < rec.size(); ++i) rec[i] = PatternByte(i);
  const auto before = rec;
  if (!SetFieldFromText(rec, f, text).empty()) {
    if (rec != before) std::abort();
    return 0;
  }
  for (std::size_t i = 0; i < rec.size(); ++i)
    if ((i < f.Offset || i >= std::size_t{f.Offset} + f.Size) && rec[i] != before[i]) std::abort();
  auto again = before;
  if (!SetFieldFromText(again, f, FormatFieldValue(rec, f)).empty() || again != rec) std::abort();
  return 0;
}
