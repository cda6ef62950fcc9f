// LIMITS.RA: one 80-byte record per security level with the daily minutes and the
// download limits by connect speed. Bytes 28 to 79 are not used by the door.
#pragma once

#include "kit/bbsfiles/record_image.h"

namespace quiv {

inline constexpr std::size_t LimitsSize = 80;
using LimitsImage = RecordImage<LimitsSize>;

namespace limits {
inline constexpr Field Security{"Security", 0, 2, FieldType::Word};
inline constexpr Field LTime{"LTime", 2, 2, FieldType::Word};  // minutes per day
inline constexpr Field L300{"L300", 4, 2, FieldType::Word};
inline constexpr Field L1200{"L1200", 6, 2, FieldType::Word};
inline constexpr Field L2400{"L2400", 8, 2, FieldType::Word};
inline constexpr Field L4800{"L4800", 10, 2, FieldType::Word};
inline constexpr Field L7200{"L7200", 12, 2, FieldType::Word};
inline constexpr Field L9600{"L9600", 14, 2, FieldType::Word};
inline constexpr Field L12000{"L12000", 16, 2, FieldType::Word};
inline constexpr Field L14400{"L14400", 18, 2, FieldType::Word};
inline constexpr Field L16800{"L16800", 20, 2, FieldType::Word};
inline constexpr Field L19200{"L19200", 22, 2, FieldType::Word};
inline constexpr Field LOther{"LOther", 24, 2, FieldType::Word};  // any speed not listed
inline constexpr Field LLocal{"LLocal", 26, 2, FieldType::Word};  // a local call
}  // namespace limits

inline constexpr std::array LimitsLayout{
    limits::Security, limits::LTime,  limits::L300,   limits::L1200,  limits::L2400,
    limits::L4800,    limits::L7200,  limits::L9600,  limits::L12000, limits::L14400,
    limits::L16800,   limits::L19200, limits::LOther, limits::LLocal,
};
static_assert(FieldsAreOrderedAndFit(LimitsLayout, LimitsSize));

}  // namespace quiv
