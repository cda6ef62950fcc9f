// What a painter writes to bring the screen to a block, pure: row by row, the cells that
// differ, each run reached with one cursor move. A gap of unchanged cells between two
// changes is written again when that costs the caller fewer bytes than the move over it.
// paint.h carries the plan out on both screens.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kit/util/cell_screen.h"
#include "kit/term/remote_codes.h"
#include "kit/ui/cell_block.h"

namespace quiv {

struct PaintRun {
  int Column = 1, Row = 1;  // absolute, 1-based, of the first cell
  std::string Chars;
  std::vector<std::uint8_t> Attrs;  // one per character
};

// The glyph a cell is painted with: a control character (below 20h) would act on the
// caller's terminal instead of showing, so it is painted as a space.
constexpr std::uint8_t PaintedChar(std::uint8_t ch) { return ch < 0x20 ? ' ' : ch; }

// The runs that bring screen to block; cells of the block past lastColumn or lastRow (or off
// the screen) are left out. attr is the caller's colour before the first run, for the cost
// of the gaps.
std::vector<PaintRun> PlanPaint(const CellScreen& screen, const CellBlock& block, TerminalKind kind,
                                int lastColumn, int lastRow, std::uint8_t attr);

}  // namespace quiv
