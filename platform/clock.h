// The PC's clock as the kit expects it: BIOS timer ticks since local midnight and the local
// date and time. Reads the C library's clock calls only, so a time-faking preload works.
#pragma once

#include <cstdint>

namespace quiv::platform {

inline constexpr std::uint32_t kTicksPerDay = 1573040;  // 0 .. 1573039, then back to 0

struct DateTime {
  int Year = 0;       // full year, e.g. 2026
  int Month = 0;      // 1-12
  int Day = 0;        // 1-31
  int DayOfWeek = 0;  // 0 = Sunday
  int Hour = 0;
  int Minute = 0;
  int Second = 0;
  int Hundredths = 0;
};

// Seconds since local midnight x 1193180 / 65536.
std::uint32_t BiosTicks();
DateTime Now();
// Milliseconds from an arbitrary start, never going back (rate limits, key timeouts).
std::int64_t MonotonicMs();
// Ticks for a given time of day (pure; BiosTicks is this applied to Now()).
std::uint32_t TicksFromTimeOfDay(int hour, int minute, int second, int hundredths);

}  // namespace quiv::platform
