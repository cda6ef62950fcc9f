#include "kit/bbsfiles/dor_info.h"

namespace quiv {

namespace {
constexpr std::uint8_t kCr = 0x0D;
constexpr std::uint8_t kLf = 0x0A;
constexpr std::uint8_t kCtrlZ = 0x1A;
}  // namespace

void DorInfoReader::Feed(std::uint8_t b) {
  if (Done()) return;
  if (b == kLf && afterCr_) {  // the LF of a CR LF pair
    afterCr_ = false;
    return;
  }
  afterCr_ = false;
  if (b == kCtrlZ) {
    ended_ = true;
    return;
  }
  if (b == kCr || b == kLf) {
    afterCr_ = b == kCr;
    ++complete_;
    return;
  }
  std::string& line = lines_[static_cast<std::size_t>(complete_)];
  if (line.size() < kDorInfoLineLength) line.push_back(static_cast<char>(b));
}

void DorInfoReader::Feed(std::span<const std::uint8_t> bytes) {
  for (std::uint8_t b : bytes) {
    if (Done()) return;
    Feed(b);
  }
}

std::uint8_t DorInfoReader::ComPortNumber() const {
  const std::string& line = lines_[3];
  if (line.size() < 4) return 0;
  return static_cast<std::uint8_t>(static_cast<std::uint8_t>(line[3]) - '0');
}

std::uint8_t ComPortFromDorInfo(std::string_view text) {
  DorInfoReader reader;
  reader.Feed(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  return reader.ComPortNumber();
}

}  // namespace quiv
