// EXITINFO.BBS bytes of any length into a pattern-filled image: nothing past the file's
// length may change, TimeLimit is never left 0, and every field prints and reads back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "kit/bbsfiles/exit_info_codec.h"
#include "kit/bbsfiles/record_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quiv;
  const std::span<const std::uint8_t> file(data, size);
  ExitInfoImage img;
  img.FillPattern();
  TakeExitInfoBytes(img, file);
  for (std::size_t i = 0; i < ExitInfoSize; ++i) {
    const bool timeLimit = i == exitinfo::TimeLimit.Offset || i == exitinfo::TimeLimit.Offset + 1u;
    if (i >= size && !timeLimit && img.Bytes[i] != PatternByte(i)) std::abort();
  }
  if (GetWord(img.Bytes, exitinfo::TimeLimit) == 0) std::abort();
  (void)CallerTakesAnsi(img.Bytes);
  (void)CallerTakesAvatar(img.Bytes);
  (void)FormatRecord(img.Bytes, ExitInfoLayout);
  for (const Field& f : ExitInfoLayout) {
    // These print with a note beside the value, for the eye rather than for make.
    if (f.Type == FieldType::PString && img.Bytes[f.Offset] > f.Size - 1u) continue;
    if (f.Type == FieldType::Bool && img.Bytes[f.Offset] > 1) continue;
    ExitInfoImage again = img;
    if (!SetFieldFromText(again.Bytes, f, FormatFieldValue(img.Bytes, f)).empty()) std::abort();
    if (again != img) std::abort();
  }
  return 0;
}
