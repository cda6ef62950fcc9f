// The lines of a DOS text file as the BBS, its nodes and Linux hosts write them: CR LF, a
// lone CR or a lone LF ends a line, ^Z ends the text, a last line without its line end still
// counts, and a UTF-8 byte-order mark at the very start is skipped (an editor's, never part
// of the first line). Each line is kept up to `keep` characters; a longer one is kept cut
// and marked so, for its reader to refuse or to take its start. Bytes may come in any
// pieces. Pure; what a line means is its file's reader's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quiv {

class DosTextReader {
 public:
  explicit DosTextReader(std::size_t keep = std::string::npos) : keep_(keep) {}
  void Feed(std::uint8_t b);
  void Feed(std::span<const std::uint8_t> bytes);
  void Feed(std::string_view text);

  bool Ended() const { return ended_; }  // ^Z seen: nothing after it counts
  // Lines ended so far, and with a started last one.
  std::size_t Complete() const { return lines_.size(); }
  std::size_t Count() const { return lines_.size() + (open_ ? 1 : 0); }
  // Line n (1-based) as kept; empty past the end.
  const std::string& Line(std::size_t n) const;
  // Line n was longer than `keep`.
  bool Cut(std::size_t n) const;
  // Every line, the started last one included.
  std::vector<std::string> Lines() const;

 private:
  std::size_t keep_;
  std::vector<std::string> lines_;
  std::vector<bool> cut_;
  std::string line_;
  bool lineCut_ = false;
  bool open_ = false;      // characters seen since the last line end
  bool afterCr_ = false;
  bool ended_ = false;
  std::size_t position_ = 0;    // bytes taken, for the byte-order mark at the start
  std::size_t bomMatched_ = 0;  // of its bytes, at the start
};

// The whole text's lines.
std::vector<std::string> DosTextLines(std::string_view text);

}  // namespace quiv
