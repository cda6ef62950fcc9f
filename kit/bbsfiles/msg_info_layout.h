// MSGINFO.BBS: the message base's totals. The macros read only the first 6-byte record;
// the bytes after it (per-board counts) are never touched.
#pragma once

#include "kit/bbsfiles/record_image.h"

namespace quiv {

inline constexpr std::size_t MsgInfoSize = 6;
using MsgInfoImage = RecordImage<MsgInfoSize>;

namespace msginfo {
inline constexpr Field LowMsg{"LowMsg", 0, 2, FieldType::Word};
inline constexpr Field HighMsg{"HighMsg", 2, 2, FieldType::Word};
inline constexpr Field TotalMsgs{"TotalMsgs", 4, 2, FieldType::Word};
}  // namespace msginfo

inline constexpr std::array MsgInfoLayout{msginfo::LowMsg, msginfo::HighMsg, msginfo::TotalMsgs};
static_assert(FieldsAreOrderedAndFit(MsgInfoLayout, MsgInfoSize));

}  // namespace quiv
