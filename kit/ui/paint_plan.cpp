/*
 * Compares a block with the screen and plans the runs of characters that make them match. For each
 * row PlanPaint lists the cells, then grows a run from each changed cell, using WriteCost to weigh
 * crossing a gap against jumping it. The colour carries over from run to run and row to row, so
 * the costs hold only if the runs are written in the order returned.
 */
#include "kit/ui/paint_plan.h"

#include <algorithm>

namespace quiv {

namespace {

struct Cell {
  int Column;
  std::uint8_t Ch, Attr;
  bool Changed;
};

// What writing cells [from, to) costs, starting in colour attr: the characters and every
// colour change among them; attr ends as the last cell's colour.
std::size_t WriteCost(const std::vector<Cell>& cells, std::size_t from, std::size_t to,
                      std::uint8_t& attr, TerminalKind kind) {
  std::size_t cost = 0;
  for (std::size_t i = from; i < to; ++i) {
    // The colour advances through the reference, so a trial passes a copy and a step that is kept
    // passes the run's own colour.
    cost += 1 + EncodeAttribute(attr, cells[i].Attr, kind).size();
    attr = cells[i].Attr;
  }
  return cost;
}

}  // namespace

std::vector<PaintRun> PlanPaint(const CellScreen& screen, const CellBlock& block, TerminalKind kind,
                                int lastColumn, int lastRow, std::uint8_t attr) {
  std::vector<PaintRun> runs;
  // A block at column 70, 20 wide, with lastColumn 79 stops at 79 instead of 89.
  const int right = std::min({lastColumn, CellScreen::kColumns, block.Left + block.Width - 1});
  const int bottom = std::min({lastRow, CellScreen::kRows, block.Top + block.Height - 1});
  const int left = std::max(1, block.Left);
  for (int row = std::max(1, block.Top); row <= bottom; ++row) {
    std::vector<Cell> cells;
    for (int column = left; column <= right; ++column) {
      const int x = column - block.Left, y = row - block.Top;
      // Converted before comparing; otherwise a control character already painted as a space would
      // count as changed on every paint.
      const std::uint8_t ch = PaintedChar(block.CharAt(x, y)), a = block.AttrAt(x, y);
      const bool changed = screen.CharAt(column, row) != ch || screen.AttrAt(column, row) != a;
      cells.push_back({column, ch, a, changed});
    }
    std::size_t i = 0;
    while (i < cells.size()) {
      if (!cells[i].Changed) {
        ++i;
        continue;
      }
      PaintRun run;
      run.Column = cells[i].Column;
      run.Row = row;
      std::size_t end = i;  // one past the last cell taken into the run
      std::uint8_t runAttr = attr;
      for (;;) {
        while (end < cells.size() && cells[end].Changed) {
          // Called only to advance runAttr; the cost is not needed.
          WriteCost(cells, end, end + 1, runAttr, kind);
          ++end;
        }
        std::size_t next = end;
        while (next < cells.size() && !cells[next].Changed) ++next;
        // Unchanged cells at the row's end are left out of the run.
        if (next == cells.size()) break;
        // Through the gap, or a move over it; each way the next changed cell's colour.
        std::uint8_t through = runAttr;
        // Both sums include the next changed cell. Colour codes aside, a gap of two costs 3 to
        // rewrite, against 5 with a four-byte move; a tie stays in the run.
        const std::size_t rewrite = WriteCost(cells, end, next + 1, through, kind);
        const std::size_t jump = EncodeMove(cells[end].Column, row, cells[next].Column, row, kind).size() +
                                 1 + EncodeAttribute(runAttr, cells[next].Attr, kind).size();
        if (rewrite > jump) break;
        // Stops before next, whose colour the inner loop takes on the following round.
        WriteCost(cells, end, next, runAttr, kind);
        end = next;
      }
      for (std::size_t k = i; k < end; ++k) {
        run.Chars += static_cast<char>(cells[k].Ch);
        run.Attrs.push_back(cells[k].Attr);
      }
      attr = runAttr;
      runs.push_back(std::move(run));
      i = end;
    }
  }
  return runs;
}

}  // namespace quiv
