// USERON.BBS: the BBS's list of callers online, one 214-byte record per node. The door
// reads it to learn its node and rewrites only its own caller's slot.
#pragma once

#include "kit/bbsfiles/record_image.h"

namespace quiv {

inline constexpr std::size_t UserOnSize = 214;
using UserOnImage = RecordImage<UserOnSize>;

namespace useron {
inline constexpr Field Name{"Name", 0, 36, FieldType::PString};
inline constexpr Field Handle{"Handle", 36, 36, FieldType::PString};
inline constexpr Field Line{"Line", 72, 1, FieldType::Byte};
inline constexpr Field Baud{"Baud", 73, 2, FieldType::Word};
inline constexpr Field City{"City", 75, 26, FieldType::PString};
inline constexpr Field Status{"Status", 101, 1, FieldType::Byte};
inline constexpr Field Attribute{"Attribute", 102, 1, FieldType::Byte};
inline constexpr Field StatDesc{"StatDesc", 103, 11, FieldType::PString};
// 114 to 211 reserved.
inline constexpr Field NoCalls{"NoCalls", 212, 2, FieldType::Word};
}  // namespace useron

inline constexpr std::array UserOnLayout{
    useron::Name,   useron::Handle,    useron::Line,     useron::Baud,    useron::City,
    useron::Status, useron::Attribute, useron::StatDesc, useron::NoCalls,
};
static_assert(FieldsAreOrderedAndFit(UserOnLayout, UserOnSize));

}  // namespace quiv
