/*
 * Sorts bytes one at a time into lines, with all progress held in members, so a CR LF pair split
 * between two Feed calls still ends one line. The started line grows in line_; a line end moves it
 * to lines_ and its flag to cut_, at the same index.
 */
#include "kit/util/dos_text.h"

#include <array>
#include "base/key_codes.h"

namespace quiv {

namespace {
constexpr std::uint8_t kCtrlZ = 0x1A;
constexpr std::array<std::uint8_t, 3> kUtf8Bom{0xEF, 0xBB, 0xBF};
// Line returns a reference, so its empty answer must outlive the call.
const std::string kNoLine;
}  // namespace

void DosTextReader::Feed(std::uint8_t b) {
  if (ended_) return;
  const std::size_t at = position_++;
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
    lines_.push_back(std::move(line_));
    cut_.push_back(lineCut_);
    // A moved-from string's content is unspecified, so it is emptied explicitly.
    line_.clear();
    lineCut_ = false;
    open_ = false;
    return;
  }
  open_ = true;
  if (line_.size() < keep_)
    line_.push_back(static_cast<char>(b));
  else
    lineCut_ = true;
  // The mark's first two bytes went into the line like any; the third takes them out again.
  if (at < kUtf8Bom.size() && b == kUtf8Bom[at] && bomMatched_ == at && ++bomMatched_ == kUtf8Bom.size()) {
    // Needs all three matched in order: after EF 41 BF, bomMatched_ is still 1 at position 2.
    // Closing the line leaves a mark-only text without lines.
    line_.clear();
    lineCut_ = false;
    open_ = false;
  }
}

void DosTextReader::Feed(std::span<const std::uint8_t> bytes) {
  for (std::uint8_t b : bytes) {
    if (ended_) return;
    Feed(b);
  }
}

void DosTextReader::Feed(std::string_view text) {
  Feed(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

const std::string& DosTextReader::Line(std::size_t n) const {
  if (n >= 1 && n <= lines_.size()) return lines_[n - 1];
  if (n == lines_.size() + 1 && open_) return line_;
  return kNoLine;
}

bool DosTextReader::Cut(std::size_t n) const {
  if (n >= 1 && n <= cut_.size()) return cut_[n - 1];
  return n == lines_.size() + 1 && open_ && lineCut_;
}

std::vector<std::string> DosTextReader::Lines() const {
  std::vector<std::string> all = lines_;
  if (open_) all.push_back(line_);
  return all;
}

std::vector<std::string> DosTextLines(std::string_view text) {
  DosTextReader reader;
  reader.Feed(text);
  return reader.Lines();
}

}  // namespace quiv
