// The sysop's status bar: two rows (24 and 25) of the local screen with ten pages of caller
// and call data, written straight into video memory; the caller never sees it. Page 10 is
// the bar switched off. Between full draws the watchdog has the live fields drawn.
#pragma once

#include <cstdint>
#include <string_view>

#include "kit/bbsfiles/call_slices.h"
#include "kit/res/res_slices.h"
#include "kit/sysop/status_slice.h"
#include "kit/util/door_edges.h"
#include "platform/clock.h"

namespace quiv {
// 1-10: show that page unless it is shown; 11-20: page - 10, redrawn; others: nothing.
void ShowStatusPage(DoorEdges& edges, const CallPaths& paths, const CallMode& mode, CallRecords& records,
                    const LanguageSlice& language, std::uint8_t page);
// The same with the moment of the draw given (the page-4 clock, paging hours, the age).
void ShowStatusPageAt(DoorEdges& edges, const CallPaths& paths, const CallMode& mode, CallRecords& records,
                      const LanguageSlice& language, std::uint8_t page, const platform::DateTime& now);
// Page `page` (1-10) forced: ShowStatusPage(page + 10). A page number above 245 from the BBS
// must not wrap round to a page that is drawn, so it draws nothing.
void RedrawStatusPage(DoorEdges& edges, const CallPaths& paths, const CallMode& mode, CallRecords& records,
                      const LanguageSlice& language, int page);
// The fields that change during a call (page 1: time left and the chat wish; page 4: the
// clock, once a minute), drawn where they changed; `now` in BIOS ticks.
void DrawLiveFields(DoorEdges& edges, const CallRecords& records, StatusSlice& status, std::uint32_t now);

std::uint8_t CallerAge(platform::Clock& clock, const CallRecords& records);
// Whole years from a "MM-DD-YY" birth date to today; 0 for a date that does not read.
std::uint8_t CallerAgeOn(std::string_view birthDate, const platform::DateTime& today);

// CONFIG.RA's colours of the bar and of the chat marker (blinking).
std::uint8_t StatusColour(const CallRecords& records);
std::uint8_t ChatColour(const CallRecords& records);
}  // namespace quiv
