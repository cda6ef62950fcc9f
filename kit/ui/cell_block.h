// CellBlock: a rectangle of screen cells (character byte, attribute byte, as video memory
// holds them) at an absolute place on the 80x25 screen. The layout cores build blocks; the
// painter (paint.h) brings the screen to them. Pure data.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kit/util/cell_screen.h"

namespace quiv {

// A rectangle of cells (above).
struct CellBlock {
  int Left = 1;    // absolute 1-based column of the top-left cell
  int Top = 1;     // absolute 1-based row of the top-left cell
  int Width = 0;   // columns
  int Height = 0;  // rows
  std::vector<std::uint8_t> Cells;  // Width x Height pairs, row by row: character, attribute

  CellBlock() = default;
  // A block of width x height cells, each ch in attr; a negative size is taken as 0.
  CellBlock(int left, int top, int width, int height, std::uint8_t ch = ' ',
            std::uint8_t attr = 0x07);

  // Cells by 0-based column and row inside the block; outside the block a read gives 0 and a
  // write does nothing.
  std::uint8_t CharAt(int x, int y) const;
  // The attribute at (x, y), as CharAt.
  std::uint8_t AttrAt(int x, int y) const;
  // Sets the cell at (x, y), as CharAt.
  void Put(int x, int y, std::uint8_t ch, std::uint8_t attr);
  // Writes text from (x, y) rightwards in attr; what passes the block's right edge is not
  // written.
  void Text(int x, int y, std::string_view text, std::uint8_t attr);
  // The characters of 0-based row y.
  std::string Row(int y) const;
};

// The cells of the screen rectangle (left, top, width, height), absolute and 1-based; cells
// off the screen come as a space in 07h.
CellBlock CopyBlock(const CellScreen& screen, int left, int top, int width, int height);

}  // namespace quiv
