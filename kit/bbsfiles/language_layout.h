// LANGUAGE.RA: one 466-byte record per language, record k - 1 for language k. The kit
// reads three fields; every other byte of the record is kept as read.
#pragma once

#include <array>

#include "kit/bbsfiles/record_image.h"

namespace quiv {

inline constexpr std::size_t LanguageRecordSize = 466;

namespace language {
inline constexpr Field Name{"Name", 0, 21, FieldType::PString};             // string[20]
inline constexpr Field RalFileName{"RalFileName", 22, 61, FieldType::PString};  // .RAL path
inline constexpr Field TextPath{"TextPath", 144, 61, FieldType::PString};   // display files
}  // namespace language

inline constexpr std::array LanguageRecLayout{language::Name, language::RalFileName, language::TextPath};
static_assert(FieldsAreOrderedAndFit(LanguageRecLayout, LanguageRecordSize));

using LanguageRecImage = RecordImage<LanguageRecordSize>;

}  // namespace quiv
