/*
 * Finds where the picture in an art file ends by working backwards from the end of the file.
 * SaucePictureLength moves one offset down past the record, the comment block and the end mark,
 * reading only those spots through the caller's function.
 */
#include "kit/text/sauce.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace quiv {
namespace {

constexpr std::string_view kRecordId = "SAUCE00";
constexpr std::string_view kCommentId = "COMNT";
constexpr std::size_t kCommentCountAt = 104;
constexpr std::size_t kCommentLineSize = 64;
constexpr std::uint8_t kEndOfFile = 0x1A;

bool Starts(std::span<const std::uint8_t> bytes, std::string_view id) {
  return bytes.size() >= id.size() && std::equal(id.begin(), id.end(), bytes.begin());
}

}  // namespace

// With 1000 bytes and two comment lines, start goes from 872 to 739 (5 + 2 * 64 = 133 less), then
// to 738 if a ^Z stands there.
std::uint64_t SaucePictureLength(std::uint64_t size, const ReadAt& read) {
  if (size < kSauceRecordSize) return size;
  std::array<std::uint8_t, kSauceRecordSize> record{};
  std::uint64_t start = size - kSauceRecordSize;
  if (!read(start, record) || !Starts(record, kRecordId)) return size;
  // The comment block counts only where its id really stands.
  const std::uint64_t comments = kCommentId.size() + kCommentLineSize * record[kCommentCountAt];
  // The size check keeps the unsigned subtraction below from wrapping.
  if (record[kCommentCountAt] > 0 && start >= comments) {
    std::array<std::uint8_t, kCommentId.size()> id{};
    if (read(start - comments, id) && Starts(id, kCommentId)) start -= comments;
  }
  std::array<std::uint8_t, 1> mark{};
  if (start > 0 && read(start - 1, mark) && mark[0] == kEndOfFile) --start;
  return start;
}

}  // namespace quiv
