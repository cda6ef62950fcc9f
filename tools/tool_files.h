// Whole-file reads and writes for quivtool, with the system's reason on failure. The tool
// runs on the sysop's Linux side, so it uses host paths as they stand.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quivtool {

std::optional<std::vector<std::uint8_t>> ReadBytes(const std::string& path, std::string& error);
// mode: truncate (a new file) or append.
bool WriteBytes(const std::string& path, std::span<const std::uint8_t> bytes, bool append, std::string& error);
bool MakeDirectories(const std::string& path, std::string& error);
std::string AbsolutePath(const std::string& path);

}  // namespace quivtool
