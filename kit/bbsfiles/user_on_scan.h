// The USERON.BBS rules on bytes: which record is this caller's (the name equal to the
// caller's exactly, case counting; the last such record wins, not the first), and what
// the door refreshes in that record from EXITINFO.BBS before writing it back.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "kit/bbsfiles/user_on_layout.h"

namespace quiv {

class UserOnScan {
 public:
  explicit UserOnScan(std::string_view callerName) : name_(callerName) {}
  // Records are offered in file order; index is 0-based.
  void Consider(std::int32_t index, std::span<const std::uint8_t, UserOnSize> record);
  bool Matched() const { return matched_; }
  std::int32_t Index() const { return index_; }
  const UserOnImage& Record() const { return record_; }

 private:
  std::string name_;
  bool matched_ = false;
  std::int32_t index_ = 0;
  UserOnImage record_{};
};

struct UserOnMatch {
  std::int32_t Index = 0;
  UserOnImage Record{};
};
// The scan over a whole file image; a partial record at the end is not a record.
std::optional<UserOnMatch> FindUserOn(std::span<const std::uint8_t> file, std::string_view callerName);

// Name, handle and city from EXITINFO.BBS (each cut to its field); every other byte kept.
void RefreshUserOn(std::span<std::uint8_t> userOn, std::span<const std::uint8_t> exitInfo);

}  // namespace quiv
