// CONFIG.RA and MODEM.RA: the BBS's settings, read as their first 6331 and 1159 bytes.
// Only these fields are interpreted; the images keep every other byte as read. Both files
// are only ever read by the door.
#pragma once

#include "kit/bbsfiles/record_image.h"

namespace quiv {

inline constexpr std::size_t ConfigSize = 6331;
inline constexpr std::size_t ModemConfigSize = 1159;
using ConfigImage = RecordImage<ConfigSize>;
using ModemConfigImage = RecordImage<ModemConfigSize>;

namespace config {
inline constexpr Field VersionID{"VersionID", 0, 2, FieldType::Word};
// The oldest CONFIG.RA layout the kit understands: 2.00.
inline constexpr std::uint16_t MinimumVersion = 0x0200;

inline constexpr std::array<std::string_view, 7> kPageStartNames{
    "PageStartSun", "PageStartMon", "PageStartTue", "PageStartWed",
    "PageStartThu", "PageStartFri", "PageStartSat"};
inline constexpr std::array<std::string_view, 7> kPageEndNames{
    "PageEndSun", "PageEndMon", "PageEndTue", "PageEndWed", "PageEndThu", "PageEndFri", "PageEndSat"};
inline constexpr std::array<std::string_view, 10> kFunctionKeyNames{
    "FunctionKey1", "FunctionKey2", "FunctionKey3", "FunctionKey4", "FunctionKey5",
    "FunctionKey6", "FunctionKey7", "FunctionKey8", "FunctionKey9", "FunctionKey10"};

// Paging hours: weekday d (0 = Sunday) start at 595 + 6d, end at 637 + 6d, each string[5].
inline constexpr Field PageStart(int day) {
  return Field{kPageStartNames[static_cast<std::size_t>(day)],
               static_cast<std::uint16_t>(595 + 6 * day), 6, FieldType::PString};
}
inline constexpr Field PageEnd(int day) {
  return Field{kPageEndNames[static_cast<std::size_t>(day)],
               static_cast<std::uint16_t>(637 + 6 * day), 6, FieldType::PString};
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
  return Field{kFunctionKeyNames[static_cast<std::size_t>(n - 1)],
               static_cast<std::uint16_t>(1552 + 61 * (n - 1)), 61, FieldType::PString};
}
// Length not fixed by the format: read by its length byte (up to 255).
inline constexpr Field SemPath{"SemPath", 3027, 256, FieldType::PString};
}  // namespace config

inline constexpr std::array ConfigLayout{
    config::VersionID,
    config::PageStart(0), config::PageStart(1), config::PageStart(2), config::PageStart(3),
    config::PageStart(4), config::PageStart(5), config::PageStart(6),
    config::PageEnd(0), config::PageEnd(1), config::PageEnd(2), config::PageEnd(3),
    config::PageEnd(4), config::PageEnd(5), config::PageEnd(6),
    config::TextPath, config::MsgBasePath, config::SysPath, config::LogFileName,
    config::DirectWrite, config::SnowCheck, config::AllowCtrlX,
    config::StatusFore, config::StatusBack, config::ChatFore, config::ChatBack,
    config::MultiLine, config::LogStyle,
    config::FunctionKey(1), config::FunctionKey(2), config::FunctionKey(3), config::FunctionKey(4),
    config::FunctionKey(5), config::FunctionKey(6), config::FunctionKey(7), config::FunctionKey(8),
    config::FunctionKey(9), config::FunctionKey(10),
    config::SemPath,
};
static_assert(FieldsAreOrderedAndFit(ConfigLayout, ConfigSize));

inline bool ConfigVersionSupported(std::span<const std::uint8_t> config) {
  return GetWord(config, config::VersionID) >= config::MinimumVersion;
}

namespace modem {
inline constexpr Field SendBreak{"SendBreak", 10, 1, FieldType::Byte};
// Length not fixed by the format: read by its length byte (up to 255).
inline constexpr Field ConnectText{"ConnectText", 843, 256, FieldType::PString};
}  // namespace modem

inline constexpr std::array ModemConfigLayout{modem::SendBreak, modem::ConnectText};
static_assert(FieldsAreOrderedAndFit(ModemConfigLayout, ModemConfigSize));

}  // namespace quiv
