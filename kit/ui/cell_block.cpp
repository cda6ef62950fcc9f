/*
 * Keeps a rectangle of character and attribute pairs in one flat vector and copies such rectangles
 * off a screen. Put, CharAt and AttrAt check the bounds themselves, so Text, Row and CopyBlock can
 * go through them without checks of their own.
 */
#include "kit/ui/cell_block.h"

#include <algorithm>

namespace quiv {

CellBlock::CellBlock(int left, int top, int width, int height, std::uint8_t ch, std::uint8_t attr)
    : Left(left), Top(top), Width(std::max(width, 0)), Height(std::max(height, 0)) {
  Cells.resize(static_cast<std::size_t>(Width) * Height * 2);
  for (std::size_t i = 0; i < Cells.size(); i += 2) {
    Cells[i] = ch;
    Cells[i + 1] = attr;
  }
}

std::uint8_t CellBlock::CharAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= Width || y >= Height) return 0;
  // Two bytes a cell: in a block 10 wide, (3, 2) has its character at index 46 and its attribute
  // at 47.
  return Cells[(static_cast<std::size_t>(y) * Width + x) * 2];
}

std::uint8_t CellBlock::AttrAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= Width || y >= Height) return 0;
  return Cells[(static_cast<std::size_t>(y) * Width + x) * 2 + 1];
}

void CellBlock::Put(int x, int y, std::uint8_t ch, std::uint8_t attr) {
  if (x < 0 || y < 0 || x >= Width || y >= Height) return;
  const std::size_t i = (static_cast<std::size_t>(y) * Width + x) * 2;
  Cells[i] = ch;
  Cells[i + 1] = attr;
}

void CellBlock::Text(int x, int y, std::string_view text, std::uint8_t attr) {
  // Put drops what falls outside, so a negative x loses the start of the text and the rest still
  // lands in place.
  for (char c : text) Put(x++, y, static_cast<std::uint8_t>(c), attr);
}

std::string CellBlock::Row(int y) const {
  std::string row;
  for (int x = 0; x < Width; ++x) row += static_cast<char>(CharAt(x, y));
  return row;
}

CellBlock CopyBlock(const CellScreen& screen, int left, int top, int width, int height) {
  CellBlock block(left, top, width, height);
  for (int y = 0; y < block.Height; ++y) {
    for (int x = 0; x < block.Width; ++x) {
      const int column = left + x, row = top + y;
      // Skipped cells keep the blank the constructor gave them.
      if (column < 1 || row < 1 || column > CellScreen::kColumns || row > CellScreen::kRows) continue;
      block.Put(x, y, screen.CharAt(column, row), screen.AttrAt(column, row));
    }
  }
  return block;
}

}  // namespace quiv
