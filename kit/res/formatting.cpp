#include "kit/res/formatting.h"

#include "kit/bbsfiles/call_slices.h"
#include "kit/res/language.h"
#include "kit/res/res_slices.h"

namespace quiv {

inline constexpr std::uint16_t kMonthPromptBase = 383;  // 384 = January

std::string FormatDate(const LanguageSlice& language, const CallRecords& records, std::string_view date,
                       std::uint8_t layout) {
  const auto parsed = ParseRaDate(date);
  if (!parsed) return std::string(kInvalidDate);
  if (layout == 0) layout = GetByte(records.ExitInfo.Bytes, exitinfo::DateFormat);
  if (layout < 1 || layout > 4) layout = kDefaultDateLayout;
  std::string month;
  // Without the month prompt's colour code: a date is shown by direct screen writes, by
  // the macro stage after the backtick stage, and in the log, where a code stays as text.
  if (layout == 4) month = GetPlainPrompt(language, static_cast<std::uint16_t>(kMonthPromptBase + parsed->Month));
  return LayoutDate(date, layout, month);
}

}  // namespace quiv
