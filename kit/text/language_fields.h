// The two fields of the LANGUAGE.RA record in use that the text subsystem reads: the name
// (the ^F\ macro) and the text-file directory (display files, searched first).
#pragma once

#include "kit/bbsfiles/record_image.h"

namespace quiv::language {
inline constexpr Field Name{"Name", 0, 21, FieldType::PString};           // string[20]
inline constexpr Field TextPath{"TextPath", 144, 61, FieldType::PString};  // string[60]
}  // namespace quiv::language
