/*
 * Cuts a date into fields by fixed position and joins them in another order. ParseRaDate checks
 * the numbers; LayoutDate copies characters unchecked, so a date must pass ParseRaDate first.
 * FlagString stands apart and turns a byte into marks.
 */
#include "kit/res/date_format.h"

#include "kit/util/strings.h"

namespace quiv {

namespace {
// 1-based positions; what lies beyond the end of the text contributes nothing.
std::string_view Positions(std::string_view s, std::size_t from, std::size_t to) {
  // substr throws when its start lies past the end, so a short date must stop here.
  if (from > s.size()) return {};
  return s.substr(from - 1, to - from + 1);
}
int Number(std::string_view s, std::size_t from) { return StrToInt(Trim(Positions(s, from, from + 1))); }
}  // namespace

std::optional<RaDate> ParseRaDate(std::string_view date) {
  const std::string_view s = date.substr(0, 8);
  const RaDate d{Number(s, 1), Number(s, 4), Number(s, 7)};
  // The day limit ignores the month, so 02-31-94 passes.
  if (d.Month < 1 || d.Month > 12 || d.Day < 1 || d.Day > 31 || d.Year < 0 || d.Year > 99)
    return std::nullopt;
  return d;
}

std::string LayoutDate(std::string_view date, std::uint8_t layout, std::string_view monthName) {
  const std::string_view s = date.substr(0, 8);
  const auto mm = Positions(s, 1, 2), dd = Positions(s, 4, 5), yy = Positions(s, 7, 8);
  std::string out;
  switch (layout) {
    case 1:  // DD-MM-YY
      out.append(dd).append("-").append(mm).append("-").append(yy).append(" ");
      break;
    case 2:  // MM-DD-YY
      out.append(mm).append("-").append(dd).append("-").append(yy).append(" ");
      break;
    case 3:  // YY-MM-DD
      out.append(yy).append("-").append(mm).append("-").append(dd).append(" ");
      break;
    default:  // DD-Mmm-YY: the input's second separator stands on both sides of the month
      // With Mar as the name, 03-15-94 gives 15- then Mar then -94.
      out.append(Positions(s, 4, 6)).append(monthName).append(Positions(s, 6, 8));
      break;
  }
  return Cut255(std::move(out));
}

std::string FlagString(std::uint8_t flags) {
  std::string out;
  // The loop ends after the highest set bit and PadRight adds the rest: 5 gives X-X, then five
  // dashes.
  for (unsigned f = flags; f != 0; f >>= 1) out += (f & 1) ? 'X' : '-';
  return PadRight(out, 8, '-');
}

}  // namespace quiv
