// Small helpers for the resources tests: a scratch directory and whole-file bytes.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace quiv::restest {

// Owns one new directory for as long as it lives and removes it with everything inside.
class ScratchDir {
 public:
  // mkdtemp writes the real name over the X's, so the path is taken from the buffer after the
  // call.
  ScratchDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "quiv-res-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    path_ = tmpl;
  }
  // A test may have taken rights away, so the owner's are added back before removing. The error
  // codes keep a failure from throwing out of a destructor.
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  // A copy would remove the same directory a second time.
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  // With a trailing separator, as the kit keeps its directories.
  std::string Dir() const { return path_.string() + "/"; }
  std::string operator/(const std::string& name) const { return Dir() + name; }

 private:
  std::filesystem::path path_;
};

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
inline void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  WriteFile(path, std::string(bytes.begin(), bytes.end()));
}
// Binary mode keeps "\r\n" as written; a missing file reads as empty.
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace quiv::restest
