// ANSI art of our own making, beside the corpus's: screens drawn the way art editors write
// them (colour changes mid-line, cursor jumps and forward skips, CP437 blocks and shades,
// cleared lines and screens), from a fixed seed so that every run measures the same bytes.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace quiv::bench {

// About size bytes (whole lines, never more).
inline std::string GeneratedAnsi(std::size_t size, std::uint32_t seed = 1994) {
  std::mt19937 random(seed);
  auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  static const char kBlocks[] = "\xB0\xB1\xB2\xDB\xDC\xDD\xDE\xDF\xC4\xCD\xB3\xBA";
  static const char kWords[][8] = {"the", "door", "caller", "node", "BBS", "sysop", "files", "art"};
  std::string out;
  out.reserve(size + 256);
  while (out.size() < size) {
    out += "\x1B[2J\x1B[1;1H";
    for (int row = 1; row <= 24 && out.size() < size; ++row) {
      if (pick(0, 7) == 0) {
        out += "\x1B[";
        out += std::to_string(row);
        out += ';';
        out += std::to_string(pick(1, 40));
        out += 'H';
      }
      for (int column = 0; column < 79;) {
        switch (pick(0, 9)) {
          case 0:
          case 1: {  // a colour change, bright or not, often with a background
            out += "\x1B[";
            if (pick(0, 2) == 0) out += "0;";
            if (pick(0, 1)) out += "1;";
            out += std::to_string(30 + pick(0, 7));
            if (pick(0, 1)) {
              out += ';';
              out += std::to_string(40 + pick(0, 7));
            }
            out += 'm';
            break;
          }
          case 2:  // skip ahead
            out += "\x1B[";
            out += std::to_string(pick(1, 6));
            out += 'C';
            column += 3;
            break;
          case 3:
          case 4:
          case 5: {  // a run of one block character
            const int n = pick(1, 12);
            out.append(static_cast<std::size_t>(n), kBlocks[pick(0, sizeof kBlocks - 2)]);
            column += n;
            break;
          }
          default: {  // a word of text
            const std::string_view word = kWords[pick(0, 7)];
            out += word;
            out += ' ';
            column += static_cast<int>(word.size()) + 1;
            break;
          }
        }
      }
      out += pick(0, 5) == 0 ? "\x1B[K\r\n" : "\r\n";
    }
  }
  out.resize(out.rfind('\n', size) + 1);  // whole lines: no sequence is left open
  return out;
}

}  // namespace quiv::bench
