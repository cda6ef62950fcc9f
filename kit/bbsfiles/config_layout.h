// CONFIG.RA and MODEM.RA: the BBS's settings, read as their first 6331 and 1159 bytes.
// Only these fields are interpreted; the images keep every other byte as read.
#pragma once

#include "kit/bbsfiles/record_image.h"

namespace quiv {

inline constexpr std::size_t ConfigSize = 6331;
inline constexpr std::size_t ModemConfigSize = 1159;
using ConfigImage = RecordImage<ConfigSize>;
using ModemConfigImage = RecordImage<ModemConfigSize>;

namespace config {
inline constexpr Field VersionID{"VersionID", 0, 2, FieldType::Word};
// Paging hours: weekday d (0 = Sunday) start at 595 + 6d, end at 637 + 6d, each string[5].
inline constexpr Field PageStart(int day) {
  return Field{"PageStart", static_cast<std::uint16_t>(595 + 6 * day), 6, FieldType::PString};
}
inline constexpr Field PageEnd(int day) {
  return Field{"PageEnd", static_cast<std::uint16_t>(637 + 6 * day), 6, FieldType::PString};
}
inline constexpr Field TextPath{"TextPath", 812, 61, FieldType::PString};
inline constexpr Field MsgBasePath{"MsgBasePath", 995, 61, FieldType::PString};
inline constexpr Field SysPath{"SysPath", 1056, 61, FieldType::PString};
inline constexpr Field LogFileName{"LogFileName", 1410, 61, FieldType::PString};
inline constexpr Field DirectWrite{"DirectWrite", 1475, 1, FieldType::Byte};
inline constexpr Field SnowCheck{"SnowCheck", 1476, 1, FieldType::Byte};
inline constexpr Field AllowCtrlX{"AllowCtrlX", 1496, 1, FieldType::Byte};
inline constexpr Field StatusFore{"StatusFore", 1524, 1, FieldType::Byte};
inline constexpr Field StatusBack{"StatusBack", 1525, 1, FieldType::Byte};
inline constexpr Field ChatFore{"ChatFore", 1528, 1, FieldType::Byte};
inline constexpr Field ChatBack{"ChatBack", 1529, 1, FieldType::Byte};
inline constexpr Field MultiLine{"MultiLine", 1538, 1, FieldType::Byte};
inline constexpr Field LogStyle{"LogStyle", 1547, 1, FieldType::Byte};
// Function-key command n (1 to 10), string[60] each.
inline constexpr Field FunctionKey(int n) {
  return Field{"FunctionKey", static_cast<std::uint16_t>(1552 + 61 * (n - 1)), 61,
               FieldType::PString};
}
// Length not fixed by the format: read by its length byte (up to 255, clamped to the image).
inline constexpr Field SemPath{"SemPath", 3027, 256, FieldType::PString};
}  // namespace config

namespace modem {
inline constexpr Field SendBreak{"SendBreak", 10, 1, FieldType::Byte};
inline constexpr Field ConnectText{"ConnectText", 843, 256, FieldType::PString};
}  // namespace modem

}  // namespace quiv
