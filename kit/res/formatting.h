// Dates in the caller's chosen layout and flag sets as eight characters. The layouts and
// the parsing are the pure date_format.h; this adds the caller's own layout and the month
// names of the caller's language.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "kit/bbsfiles/call_slices.h"
#include "kit/res/date_format.h"
#include "kit/res/res_slices.h"

namespace quiv {
// layout 0 = the caller's DateFormat; the result is "Invalid  " for a date out of range.
// The month names (layout 4) come from `language`.
std::string FormatDate(const LanguageSlice& language, const CallRecords& records, std::string_view date,
                       std::uint8_t layout);
}  // namespace quiv
