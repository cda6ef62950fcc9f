// The sysop's paging mode, shared by all nodes through PageStat.RA in the system directory,
// and whether callers may page now (mode and the paging hours of CONFIG.RA).
#pragma once

#include <cstdint>
#include <string_view>

#include "kit/bbsfiles/call_slices.h"
#include "platform/clock.h"

namespace quiv {

inline constexpr std::uint8_t kPagingByHours = 1;
inline constexpr std::uint8_t kPagingOff = 2;
inline constexpr std::uint8_t kPagingOn = 3;

// 1 when the file cannot be opened or its first line is not a number; else its low 8 bits.
std::uint8_t GetPagingStatus(const CallPaths& paths);
void SetPagingStatus(const CallPaths& paths, std::uint8_t mode);
// The mode, and CONFIG.RA's paging hours of the day, at the clock's time or at `now`.
bool PagingAllowed(platform::Clock& clock, const CallPaths& paths, const CallRecords& records);
bool PagingAllowedAt(const CallPaths& paths, const CallRecords& records, const platform::DateTime& now);

// The first line of PageStat.RA as a mode: low 8 bits of a decimal number, 1 otherwise.
std::uint8_t ParsePagingMode(std::string_view line);
// Pure decision: the mode and the day's "hh:mm" start, stop and current time. Any mode but
// 2 and 3 is taken as 1, paging by the hours.
bool PagingAllowedFor(std::uint8_t mode, std::string_view start, std::string_view stop,
                      std::string_view now);

}  // namespace quiv
