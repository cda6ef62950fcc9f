/*
 * Fills the record image from file bytes, tests two capability bits and writes the creation time,
 * all by field offset.
 */
#include "kit/bbsfiles/exit_info_codec.h"

#include <algorithm>

namespace quiv {

void TakeExitInfoBytes(ExitInfoImage& img, std::span<const std::uint8_t> file) {
  const std::size_t n = std::min(file.size(), ExitInfoSize);
  std::copy_n(file.begin(), n, img.Bytes.begin());
  // Tested on the image, not the file: a file ending before offset 1293 leaves the image's earlier
  // value to be checked.
  if (GetWord(img.Bytes, exitinfo::TimeLimit) == 0) SetWord(img.Bytes, exitinfo::TimeLimit, 1);
}

bool CallerTakesAnsi(std::span<const std::uint8_t> exitInfo) {
  return (GetByte(exitInfo, exitinfo::Attribute) & 0x08) != 0;
}
bool CallerTakesAvatar(std::span<const std::uint8_t> exitInfo) {
  return (GetByte(exitInfo, exitinfo::Attribute2) & 0x02) != 0;
}

void StampTimeOfCreation(std::span<std::uint8_t> exitInfo, std::string_view hhmm) {
  SetPString(exitInfo, exitinfo::TimeOfCreation, hhmm);
}

}  // namespace quiv
