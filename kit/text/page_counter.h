// Page counting for a paged display: how much of a block fits before the more prompt is
// due, by the row and column rules of a 80-column caller screen. Pure; the display loop
// owns the prompt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quiv {

struct PageCounter {
  std::uint8_t Row = 1;
  std::uint8_t Column = 1;

  // Counts characters of block from its start until the row reaches pageLength; returns how
  // many were counted (the part to write before the next prompt).
  std::size_t Count(std::string_view block, int pageLength);
  bool PageFull(int pageLength) const { return Row == pageLength; }
};

}  // namespace quiv
