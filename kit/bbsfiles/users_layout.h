// USERS.BBS: the user base, one 1016-byte record per user. The kit only counts records
// (the ^KH macro); it interprets no field of them.
#pragma once

#include <cstddef>

namespace quiv {

inline constexpr std::size_t UsersRecordSize = 1016;

// Whole records in a file of that many bytes; a cut-off last record does not count.
inline constexpr long UsersRecordCount(long fileSize) {
  return fileSize > 0 ? fileSize / static_cast<long>(UsersRecordSize) : 0;
}

}  // namespace quiv
