/*
 * Picks the limits record for a security level and turns it into the caller's time and download
 * limits. ChooseLimits feeds whole records to a LimitsChoice, which keeps the best so far;
 * ApplyLimitsRecord then writes the result into the exit record, using the Elapsed and BaudRate
 * already there.
 */
#include "kit/bbsfiles/limits_choice.h"

#include <algorithm>
#include <array>

#include "kit/bbsfiles/exit_info_layout.h"

namespace quiv {

void LimitsChoice::Consider(std::span<const std::uint8_t, LimitsSize> record) {
  const std::uint16_t level = GetWord(record, limits::Security);
  // The best starts as zero bytes, so the strict compare shuts out level 0 and keeps the first of
  // equals. For new level 50, records 10, 100, 50, 50 give: 10 taken, 100 refused, the first 50
  // taken, the second not.
  if (level > GetWord(chosen_.Bytes, limits::Security) && level <= level_)
    std::copy(record.begin(), record.end(), chosen_.Bytes.begin());
}

LimitsImage ChooseLimits(std::span<const std::uint8_t> file, std::uint16_t newLevel) {
  LimitsChoice choice(newLevel);
  // Whole division drops a partial tail: 200 bytes give 2 records.
  const std::size_t count = file.size() / LimitsSize;
  for (std::size_t i = 0; i < count; ++i) choice.Consider(file.subspan(i * LimitsSize).first<LimitsSize>());
  return choice.Chosen();
}

std::uint16_t TimeLeftFromLimits(std::uint16_t minutesPerDay, std::int16_t elapsed) {
  // Widened so that the signed compare and the subtraction cannot wrap: 60 minutes with Elapsed
  // -10 leaves 70.
  const std::int32_t minutes = minutesPerDay;
  if (minutes <= elapsed) return 1;
  // A negative Elapsed (time credited) can lift the difference past a word: keep the most a
  // word holds rather than wrap round to a few minutes.
  return static_cast<std::uint16_t>(std::min<std::int32_t>(minutes - elapsed, 0xFFFF));
}

namespace {
struct SpeedField {
  std::uint16_t Baud;
  Field Limit;
};
constexpr std::array kSpeedFields{
    SpeedField{0, limits::LLocal},      SpeedField{300, limits::L300},
    SpeedField{1200, limits::L1200},    SpeedField{2400, limits::L2400},
    SpeedField{4800, limits::L4800},    SpeedField{7200, limits::L7200},
    SpeedField{9600, limits::L9600},    SpeedField{12000, limits::L12000},
    SpeedField{14400, limits::L14400},  SpeedField{16800, limits::L16800},
    SpeedField{19200, limits::L19200},
};
}  // namespace

std::uint16_t DownloadLimitForBaud(std::span<const std::uint8_t> limitsRec, std::uint16_t baud) {
  // Exact matches only: 2400 finds L2400, while 38400 matches nothing and falls to LOther.
  for (const SpeedField& s : kSpeedFields)
    if (s.Baud == baud) return GetWord(limitsRec, s.Limit);
  return GetWord(limitsRec, limits::LOther);
}

void ApplyLimitsRecord(std::span<std::uint8_t> exitInfo, std::span<const std::uint8_t> limitsRec) {
  SetWord(exitInfo, exitinfo::TimeLimit,
          TimeLeftFromLimits(GetWord(limitsRec, limits::LTime), GetInteger(exitInfo, exitinfo::Elapsed)));
  SetWord(exitInfo, exitinfo::DownloadLimit,
          DownloadLimitForBaud(limitsRec, GetWord(exitInfo, exitinfo::BaudRate)));
}

}  // namespace quiv
