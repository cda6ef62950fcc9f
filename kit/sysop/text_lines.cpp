/*
 * Splits a text into lines in one pass, copying each line's characters without its line end.
 */
#include "kit/sysop/text_lines.h"

namespace quiv {

std::vector<std::string> DosTextLines(std::string_view text) {
  constexpr char kEndOfText = '\x1A';
  std::vector<std::string> lines;
  std::string line;
  bool pending = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == kEndOfText) break;
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      pending = false;
      // Skips the LF of a CR LF pair, or "a\r\nb" would gain an empty line in the middle.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      continue;
    }
    line += c;
    pending = true;
  }
  // After "a\n" pending is false, so no empty last line is added.
  if (pending) lines.push_back(line);
  return lines;
}

}  // namespace quiv
