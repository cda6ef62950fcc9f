/*
 * Picks the caller's record out of a USERON.BBS image and refreshes it from EXITINFO.BBS.
 * FindUserOn feeds each whole record to a UserOnScan, which keeps a copy of its latest match.
 */
#include "kit/bbsfiles/user_on_scan.h"

#include <algorithm>

#include "kit/bbsfiles/exit_info_layout.h"

namespace quiv {

void UserOnScan::Consider(std::int32_t index, std::span<const std::uint8_t, UserOnSize> record) {
  // A record that does not match leaves an earlier match standing.
  if (GetPString(record, useron::Name) != name_) return;
  matched_ = true;
  index_ = index;
  std::copy(record.begin(), record.end(), record_.Bytes.begin());
}

std::optional<UserOnMatch> FindUserOn(std::span<const std::uint8_t> file, std::string_view callerName) {
  UserOnScan scan(callerName);
  // The division drops a partial tail: 500 bytes give 2 records, and the last 72 are ignored.
  const std::size_t count = file.size() / UserOnSize;
  for (std::size_t i = 0; i < count; ++i)
    scan.Consider(static_cast<std::int32_t>(i), file.subspan(i * UserOnSize).first<UserOnSize>());
  if (!scan.Matched()) return std::nullopt;
  return UserOnMatch{scan.Index(), scan.Record()};
}

void RefreshUserOn(std::span<std::uint8_t> userOn, std::span<const std::uint8_t> exitInfo) {
  SetPString(userOn, useron::Name, GetPString(exitInfo, exitinfo::UserName));
  SetPString(userOn, useron::Handle, GetPString(exitInfo, exitinfo::Handle));
  SetPString(userOn, useron::City, GetPString(exitInfo, exitinfo::Location));
}

}  // namespace quiv
