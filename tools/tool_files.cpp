/*
 * Wraps the standard file streams and std::filesystem so that callers get a plain result and an
 * error text that starts with the path. The functions share no state, and error is set only on
 * failure.
 */
#include "tools/tool_files.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace quivtool {

// An empty file yields an empty vector, which is distinct from the nullopt of a failure.
std::optional<std::vector<std::uint8_t>> ReadBytes(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = path + ": read error";
    return std::nullopt;
  }
  return bytes;
}

bool WriteBytes(const std::string& path, std::span<const std::uint8_t> bytes, bool append, std::string& error) {
  std::ofstream out(path, std::ios::binary | (append ? std::ios::app : std::ios::trunc));
  if (!out) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so the test below also catches a failure, such as a full disk,
  // that shows up only then.
  out.close();
  if (!out) {
    error = path + ": write error";
    return false;
  }
  return true;
}

bool MakeDirectories(const std::string& path, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  // An existing directory is no error.
  if (ec) {
    error = path + ": " + ec.message();
    return false;
  }
  return true;
}

std::string AbsolutePath(const std::string& path) {
  std::error_code ec;
  // Links and dots are resolved even where the tail of the path does not exist yet.
  auto p = std::filesystem::weakly_canonical(std::filesystem::absolute(path), ec);
  if (ec) p = std::filesystem::absolute(path);
  return p.string();
}

}  // namespace quivtool
