/*
 * Formats dates and times with zero-padded fields and writes status text straight into the
 * screen's cells. The overloads taking the door's state read its clock once and hand that moment
 * on, so the fields of one string belong together. WriteAt goes past the screen's cursor and
 * window and so has to do its own clipping.
 */
#include "kit/util/screen_helpers.h"

#include "kit/util/program_end.h"
#include "kit/util/strings.h"
#include "platform/clock.h"

namespace quiv {

std::string DateString(DoorEdges& s) { return DateString(s.Clock->Now()); }
std::string TimeString(DoorEdges& s, bool withSeconds, bool withHundredths) {
  return TimeString(s.Clock->Now(), withSeconds, withHundredths);
}

std::string DateString(const platform::DateTime& now) {
  return PadLeft(IntToStr(now.Month), 2, '0') + "-" + PadLeft(IntToStr(now.Day), 2, '0') + "-" +
         PadLeft(IntToStr(now.Year % 100), 2, '0');
}

std::string TimeString(const platform::DateTime& now, bool withSeconds, bool withHundredths) {
  std::string out = PadLeft(IntToStr(now.Hour), 2, '0') + ":" + PadLeft(IntToStr(now.Minute), 2, '0');
  if (withSeconds) out += ":" + PadLeft(IntToStr(now.Second), 2, '0');
  if (withHundredths) out += "." + PadLeft(IntToStr(now.Hundredths), 2, '0');
  return out;
}

void WriteAt(DoorEdges& s, int column, int row, std::string_view text) {
  // Tested first, so a row above 24 fails even when the column alone would have made the call do
  // nothing.
  if (row > 24) RunTimeError(kErrorInvalidCall);
  if (row < 0 || column < 0 || column >= 80) return;
  if (text.size() > 80) text = text.substr(0, 80);
  // At column 75 a text of 10 characters keeps 5.
  if (column + static_cast<int>(text.size()) > 80) text = text.substr(0, 80 - column);
  auto mem = s.Screen.Memory();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::size_t off = static_cast<std::size_t>(row) * 160 + (column + i) * 2;
    mem[off] = static_cast<std::uint8_t>(text[i]);
    mem[off + 1] = s.CurrentAttr;
  }
  // Writing through Memory does not raise the generation, so it is done here.
  s.Screen.Touch();
}

int CursorColumn(const DoorEdges& s) { return s.Screen.WhereX(); }
int CursorRow(const DoorEdges& s) { return s.Screen.WhereY(); }

}  // namespace quiv
