// The LIMITS.RA rules on bytes: which record applies to a new security level (the highest
// level not above it; the first of equal levels; never a level-0 record), and what that
// record makes of the caller's minutes left and download limit.
#pragma once

#include <cstdint>
#include <span>

#include "kit/bbsfiles/limits_layout.h"

namespace quiv {

class LimitsChoice {
 public:
  explicit LimitsChoice(std::uint16_t newLevel) : level_(newLevel) {}
  void Consider(std::span<const std::uint8_t, LimitsSize> record);
  // 80 zero bytes when no record applied.
  const LimitsImage& Chosen() const { return chosen_; }

 private:
  std::uint16_t level_;
  LimitsImage chosen_{};
};

// The choice over a whole file image; a partial record at the end is ignored.
LimitsImage ChooseLimits(std::span<const std::uint8_t> file, std::uint16_t newLevel);

// The minutes left: the daily minutes less Elapsed when more than Elapsed (signed compare),
// else 1.
std::uint16_t TimeLeftFromLimits(std::uint16_t minutesPerDay, std::int16_t elapsed);
// The download limit for a connect speed: 0 = local, the listed speeds their own field,
// any other speed the "other" field.
std::uint16_t DownloadLimitForBaud(std::span<const std::uint8_t> limitsRec, std::uint16_t baud);
// TimeLimit and DownloadLimit of EXITINFO.BBS from a chosen record (Security is the
// caller's to set).
void ApplyLimitsRecord(std::span<std::uint8_t> exitInfo, std::span<const std::uint8_t> limitsRec);

}  // namespace quiv
