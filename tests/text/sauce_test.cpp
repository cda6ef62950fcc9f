/*
 * Checks how many leading bytes of a file count as picture once a trailing SAUCE record, its
 * comment block and the end mark before them are taken off. Length gives SaucePictureLength the
 * size of an in-memory string and a callback that reads from it, so the table needs no disk and
 * can also play a file that refuses reads.
 */
#include "kit/text/sauce.h"

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

namespace quiv {
namespace {

// A SAUCE record claiming the given number of comment lines.
std::string Record(int comments) {
  std::string r = "SAUCE00" + std::string(kSauceRecordSize - 7, ' ');
  // Byte 104 holds the comment count; 200 is beyond a signed char's range but still goes in as the
  // byte C8h.
  r[104] = static_cast<char>(comments);
  return r;
}

std::uint64_t Length(const std::string& file, bool readable = true) {
  return SaucePictureLength(file.size(), [&](std::uint64_t at, std::span<std::uint8_t> out) {
    if (!readable || at + out.size() > file.size()) return false;
    std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(at), out.size(), out.begin());
    return true;
  });
}

TEST(Sauce, PictureEndsBeforeTheRecord) {
  const std::string art = "\x1B[1;33mArt\r\n";
  // 5 + 2 * 64 = 133 bytes, the block Record(2) claims; the row with 140 'z' has room for one but
  // no COMNT tag.
  const std::string comment = "COMNT" + std::string(64, 'c') + std::string(64, 'd');
  struct Row {
    const char* Name;
    std::string File;
    std::uint64_t Want;
    bool Readable = true;
  };
  const Row rows[] = {
      {"no record", art + std::string(200, 'x'), art.size() + 200},
      {"shorter than a record", art, art.size()},
      {"record after the end mark", art + "\x1A" + Record(0), art.size()},
      {"record without an end mark", art + Record(0), art.size()},
      {"comment block and record", art + "\x1A" + comment + Record(2), art.size()},
      {"comment count without its block: only the record goes", art + std::string(140, 'z') + Record(2),
       art.size() + 140},
      {"comment count past the start of the file", "\x1A" + Record(200), 0},
      {"only a record", Record(0), 0},
      {"an end mark inside the picture stays", "a\x1A" "b" + Record(0), 3},
      {"unreadable: taken whole", art + Record(0), art.size() + kSauceRecordSize, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(Length(row.File, row.Readable), row.Want);
  }
}

}  // namespace
}  // namespace quiv
