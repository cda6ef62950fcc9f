// Date/time strings from the clock and the direct screen write for the status lines.
#pragma once

#include <string>
#include <string_view>

#include "kit/core/door_state.h"

namespace quiv {

std::string DateString();                                   // mm-dd-yy
std::string TimeString(bool withSeconds, bool withHundredths);  // hh:mm[:ss[.hh]]
// Straight into the local screen's video memory with CurrentAttr; no cursor move, no window.
void WriteAt(DoorState& s, int column, int row, std::string_view text);
int CursorColumn(const DoorState& s);
int CursorRow(const DoorState& s);

}  // namespace quiv
