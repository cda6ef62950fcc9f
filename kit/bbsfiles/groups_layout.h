// FGROUPS.RA and MGROUPS.RA: the file and message groups, one 153-byte record each; record
// k - 1 holds group k. Both files share the layout; the kit reads only the group's name.
#pragma once

#include "kit/bbsfiles/record_image.h"

namespace quiv {

inline constexpr std::size_t GroupRecordSize = 153;
using GroupRecordImage = RecordImage<GroupRecordSize>;

namespace grouprec {
inline constexpr Field Name{"Name", 2, 41, FieldType::PString};  // string[40]
}  // namespace grouprec

inline constexpr std::array GroupRecordLayout{grouprec::Name};
static_assert(FieldsAreOrderedAndFit(GroupRecordLayout, GroupRecordSize));

}  // namespace quiv
