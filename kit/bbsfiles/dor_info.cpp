/*
 * Splits a byte stream into up to four kept lines and takes a port number from the fourth. The
 * state lives in the reader between calls, so input may arrive in pieces of any size. Call ComPort
 * after feeding; ComPortFromDorInfo does both steps.
 */
#include "kit/bbsfiles/dor_info.h"

namespace quiv {

namespace {
constexpr std::uint8_t kCr = 0x0D;
constexpr std::uint8_t kLf = 0x0A;
constexpr std::uint8_t kCtrlZ = 0x1A;
}  // namespace

void DorInfoReader::Feed(std::uint8_t b) {
  if (Done()) return;
  // The CR already ended the line, so its LF must not end a second, empty one.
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
  // Done() keeps complete_ below 4 here; characters past the limit are dropped while the line
  // still waits for its end.
  std::string& line = lines_[static_cast<std::size_t>(complete_)];
  if (line.size() < kDorInfoLineLength) line.push_back(static_cast<char>(b));
}

void DorInfoReader::Feed(std::span<const std::uint8_t> bytes) {
  for (std::uint8_t b : bytes) {
    if (Done()) return;
    Feed(b);
  }
}

int DorInfoReader::LinesRead() const {
  if (complete_ >= 4) return 4;
  return complete_ + (lines_[static_cast<std::size_t>(complete_)].empty() ? 0 : 1);
}

std::optional<std::uint8_t> DorInfoReader::ComPort() const {
  std::string_view t = lines_[3];
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  if (t.size() < 4 || (t[0] != 'C' && t[0] != 'c') || (t[1] != 'O' && t[1] != 'o') ||
      (t[2] != 'M' && t[2] != 'm'))
    return std::nullopt;
  t.remove_prefix(3);
  if (t.back() == ':') t.remove_suffix(1);
  // At most three digits, so n peaks at 999 before the range check: "COM256" gives nullopt.
  if (t.empty() || t.size() > 3) return std::nullopt;
  unsigned n = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<unsigned>(c - '0');
  }
  if (n > 255) return std::nullopt;
  return static_cast<std::uint8_t>(n);
}

std::optional<std::uint8_t> ComPortFromDorInfo(std::string_view text) {
  DorInfoReader reader;
  reader.Feed(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  return reader.ComPort();
}

}  // namespace quiv
