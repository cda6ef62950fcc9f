// RemoteAccess dates ("MM-DD-YY") in the four date layouts, and flag sets as eight
// characters: the pure part of formatting.h. Month names come in from the caller, who takes
// them from the language prompts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quiv {

struct RaDate {
  int Month = 0;
  int Day = 0;
  int Year = 0;  // two digits, 0 to 99
};

// Month, day and year of the first 8 characters of a date; nullopt when any is out of
// range. Each two-character field is trimmed and read as a number; a non-number counts as 0.
std::optional<RaDate> ParseRaDate(std::string_view date);

inline constexpr std::string_view kInvalidDate = "Invalid  ";
inline constexpr std::uint8_t kDefaultDateLayout = 4;

// Layout 1 to 4 (anything else is 4) of a date that ParseRaDate accepted, from the date's
// own characters; monthName is used by layout 4 only.
std::string LayoutDate(std::string_view date, std::uint8_t layout, std::string_view monthName);

// "X" per set bit, flag 1 (bit 0) first, "-" for the rest: always 8 characters.
std::string FlagString(std::uint8_t flags);

}  // namespace quiv
