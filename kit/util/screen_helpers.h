// Date/time strings from the clock and the direct screen write for the status lines.
#pragma once

#include <string>
#include <string_view>

#include "kit/util/door_edges.h"
#include "platform/clock.h"

namespace quiv {

// From the door's clock.
std::string DateString(DoorEdges& s);                                   // mm-dd-yy
std::string TimeString(DoorEdges& s, bool withSeconds, bool withHundredths);  // hh:mm[:ss[.hh]]
// The same for a given moment.
std::string DateString(const platform::DateTime& at);
std::string TimeString(const platform::DateTime& at, bool withSeconds, bool withHundredths);
// Straight into the local screen's video memory with CurrentAttr; no cursor move, no window.
// Column and row count from 0. The text is cut at 80 characters and at the row's end; a
// row above 24 is run-time error 255; a column of 80 or more, or a negative position,
// writes nothing. Nothing ever lands outside the 4000-byte buffer.
void WriteAt(DoorEdges& s, int column, int row, std::string_view text);
int CursorColumn(const DoorEdges& s);
int CursorRow(const DoorEdges& s);

}  // namespace quiv
