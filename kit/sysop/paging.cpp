/*
 * Keeps the paging mode as a decimal number in a small text file and decides from it whether
 * paging is allowed. PagingAllowed passes the clock's time to PagingAllowedAt, which gathers the
 * mode and the weekday's hours and leaves the decision to PagingAllowedFor. The mode is read from
 * the file at each question, so a change counts from the next one on.
 */
#include "kit/sysop/paging.h"

#include <array>
#include <span>

#include "kit/util/dos_text.h"
#include "kit/util/program_end.h"
#include "kit/util/strings.h"
#include "platform/dos_file.h"

namespace quiv {
namespace {

constexpr int kDiskReadError = 100;
constexpr int kDiskWriteError = 101;

std::string PageStatPath(const CallPaths& paths) { return paths.SystemDir + "PageStat.RA"; }

}  // namespace

std::uint8_t ParsePagingMode(std::string_view line) {
  const std::string t = Trim(line);
  std::size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  // Refuses an empty line or a lone sign; at most ten digits also keeps v far from overflowing 64
  // bits.
  if (i >= t.size() || t.size() - i > 10) return kPagingByHours;
  std::int64_t v = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return kPagingByHours;
    v = v * 10 + (t[i] - '0');
  }
  // The range is that of a signed 32-bit number: -2147483648 passes, 2147483648 does not.
  if (v > 2147483647LL + (negative ? 1 : 0)) return kPagingByHours;
  if (negative) v = -v;
  // 258 gives 2, and -1 gives 255, which PagingAllowedFor takes as paging by the hours.
  return static_cast<std::uint8_t>(static_cast<std::uint64_t>(v) & 0xFF);
}

std::uint8_t GetPagingStatus(const CallPaths& paths) {
  platform::DosFile f = platform::DosFile::Open(PageStatPath(paths), platform::Access::Read,
                                                platform::Share::Compat);
  if (!f.IsOpen()) return kPagingByHours;
  // One short line is all the file holds: its first 255 characters (a leading byte-order
  // mark skipped, as in every text file of the BBS's).
  DosTextReader text(kMaxString);
  std::array<std::uint8_t, 256> buf{};
  while (text.Complete() == 0 && !text.Ended()) {
    const long n = f.Read(buf);
    if (n < 0) RunTimeError(kDiskReadError);
    if (n == 0) break;
    text.Feed(std::span(buf).first(static_cast<std::size_t>(n)));
  }
  f.Close();
  return ParsePagingMode(text.Line(1));
}

void SetPagingStatus(const CallPaths& paths, std::uint8_t mode) {
  platform::DosFile f = platform::DosFile::Open(PageStatPath(paths), platform::Access::Write,
                                                platform::Share::Compat, /*create=*/true);
  if (!f.IsOpen()) RunTimeError(f.Error() ? f.Error() : kDiskWriteError);
  const std::string text = IntToStr(mode) + "\r\n";
  const long n = f.Write({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
  if (n != static_cast<long>(text.size())) RunTimeError(kDiskWriteError);
  f.Close();
}

bool PagingAllowedFor(std::uint8_t mode, std::string_view start, std::string_view stop,
                      std::string_view now) {
  if (mode == kPagingOff) return false;
  if (mode == kPagingOn) return true;
  // std::string_view compares byte by byte with a proper prefix first, as the hours are kept.
  if (start < stop) return now > start && now < stop;
  // The hours run past midnight: with 22:00 to 06:00, 23:30 and 05:00 are allowed and 12:00 is
  // not. Both ends are excluded, so equal start and stop bar just that one minute.
  return now > start || now < stop;
}

bool PagingAllowedAt(const CallPaths& paths, const CallRecords& records, const platform::DateTime& now) {
  // A weekday out of range takes day 0's hours.
  const int day = (now.DayOfWeek >= 0 && now.DayOfWeek <= 6) ? now.DayOfWeek : 0;
  const std::uint8_t mode = GetPagingStatus(paths);
  // The times are compared as text, so the zeros matter: "9:05" would sort after "10:00".
  const std::string hhmm = PadLeft(IntToStr(now.Hour), 2, '0') + ":" + PadLeft(IntToStr(now.Minute), 2, '0');
  return PagingAllowedFor(mode, GetPString(records.Config.Bytes, config::PageStart(day)),
                          GetPString(records.Config.Bytes, config::PageEnd(day)), hhmm);
}

bool PagingAllowed(platform::Clock& clock, const CallPaths& paths, const CallRecords& records) {
  return PagingAllowedAt(paths, records, clock.Now());
}

}  // namespace quiv
