// The call watchdog: counts clock ticks, ends the call on carrier loss or when the caller's
// time is used up, counts the minutes down (warning through TimeWarningHook) and keeps the
// live fields of status pages 1 and 4 current. It has no timer of its own: every input poll
// runs one pass. The passes that take `now` are the logic; the others read the clock.
#pragma once

#include <cstdint>

#include "kit/bbsfiles/call_slices.h"
#include "kit/comm/link_slice.h"
#include "kit/input/input_slices.h"
#include "kit/input/key_parts.h"
#include "kit/res/res_slices.h"
#include "kit/term/term_slices.h"
#include "kit/util/door_edges.h"

namespace quiv {

inline constexpr std::uint16_t TicksPerMinute = 1092;
// A TimeLimit above this has wrapped below zero and counts as used up.
inline constexpr std::uint16_t kTimeLimitWrapped = 60000;

// The BIOS tick count of the door's clock.
std::uint32_t ReadBiosTicks(const DoorEdges& edges);

// The ticks since the last reading, added to the idle count and, unless the clock is
// frozen, to the minute's.
void CountTicks(WatchSlice& watch, std::uint32_t now);
void CountTicks(WatchSlice& watch, const DoorEdges& edges);
// One pass; may end the program (carrier lost, time used up). The keys give the time
// warning hook; the records hold the time left.
void Watchdog(const KeyParts& input, std::uint32_t now);
void Watchdog(const KeyParts& input);
// Changes TimeLimit by minutes, one at a time, with a watchdog pass after each.
void AdjustTimeLeft(const KeyParts& input, std::int16_t minutes);
// The default TimeWarningHook (door open binds it): a warning at 3, 2 and 1 minutes, the
// end notice at 0, drained.
void DefaultTimeWarning(OutputSlice& out, LinkSlice& link, const LanguageSlice& language, std::uint16_t minutesLeft);

}  // namespace quiv
