// The pure part of the door log and the activity file: the log file's name after node
// substitution, the line in each of the two BBS log styles, and the activity file's path.
// door_log.h opens, writes and closes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quiv {

inline constexpr std::size_t kActivityTextMax = 70;

// Upper-cased, with the first "*N" (either case, upper-casing comes first) replaced by the node.
std::string LogFileFor(std::string_view configuredName, std::uint8_t node);

// QUIV_LOG's path as the sysop wrote it (a Linux path keeps its case), the first "*N" or
// "*n" replaced by the node.
std::string LogOverrideFor(std::string_view path, std::uint8_t node);

// One log line with its CR LF. style 0: "> dd-Mmm hh:mm:ss RAnn message", other styles:
// "> hh:mm:ss  message". date6 is the first six characters of the day-month date.
std::string LogLine(std::uint8_t style, std::string_view date6, std::string_view time,
                    std::uint8_t node, std::string_view message);

// "UserDoes.<node>" in semDir (through AddBackslash) or, when that is empty, in systemDir.
std::string ActivityFileFor(std::string_view semDir, std::string_view systemDir, std::uint8_t node);

}  // namespace quiv
