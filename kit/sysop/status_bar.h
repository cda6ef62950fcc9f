// The sysop's status bar: two rows (24 and 25) of the local screen with ten pages of caller
// and call data, written straight into video memory; the caller never sees it. Page 10 is
// the bar switched off. The live fields between full draws are the watchdog's.
#pragma once

#include <cstdint>
#include <string_view>

#include "kit/core/door_state.h"
#include "platform/clock.h"

namespace quiv {
// 1-10: show that page unless it is shown; 11-20: page - 10, redrawn; others: nothing.
void ShowStatusPage(DoorState& s, std::uint8_t page);
// The same with the moment of the draw given (the page-4 clock, paging hours, the age).
void ShowStatusPageAt(DoorState& s, std::uint8_t page, const platform::DateTime& now);
// Page `page` (1-10) forced: ShowStatusPage(page + 10). A page number above 245 from the BBS
// must not wrap round to a page that is drawn, so it draws nothing.
void RedrawStatusPage(DoorState& s, int page);

std::uint8_t CallerAge(DoorState& s);
// Whole years from a "MM-DD-YY" birth date to today; 0 for a date that does not read.
std::uint8_t CallerAgeOn(std::string_view birthDate, const platform::DateTime& today);

std::uint8_t StatusColour(const DoorState& s);
std::uint8_t ChatColour(const DoorState& s);
}  // namespace quiv
