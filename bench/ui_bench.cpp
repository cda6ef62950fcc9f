// What a pop-up menu costs the caller: the bytes of its plan (only changed cells, gaps
// costed) against a plain repaint of its whole box (each row reached by one move, every cell
// written, a colour code at each change), for opening it over text, moving the highlight
// and closing it; and the time a plan takes.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "kit/term/remote_codes.h"
#include "kit/ui/menu_layout.h"
#include "kit/ui/paint_plan.h"
#include "kit/util/cell_screen.h"

namespace quiv {
namespace {

const std::vector<MenuItem> kItems{{"Easy  1 to 50"}, {"Normal  1 to 100"}, {"Hard  1 to 1000"}};

// A screen of coloured text, as a door's screen is when a menu opens over it.
CellScreen TextScreen() {
  CellScreen screen;
  for (int row = 1; row <= 23; ++row) {
    screen.TextAttr = static_cast<std::uint8_t>(row % 15 + 1);
    screen.GotoXY(1, row);
    screen.Write("line " + std::to_string(row) + ": the quick brown fox jumps over the lazy dog");
  }
  return screen;
}

// The bytes the plan sends: a move to each run, a colour code at each change, the characters.
std::size_t PlanBytes(const std::vector<PaintRun>& runs, TerminalKind kind, int x, int y, std::uint8_t attr) {
  std::size_t bytes = 0;
  for (const PaintRun& run : runs) {
    bytes += EncodeMove(x, y, run.Column, run.Row, kind).size();
    for (std::size_t i = 0; i < run.Chars.size(); ++i) {
      bytes += EncodeAttribute(attr, run.Attrs[i], kind).size() + 1;
      attr = run.Attrs[i];
    }
    x = run.Column + static_cast<int>(run.Chars.size());
    y = run.Row;
  }
  return bytes;
}

// The whole box written again, row by row.
std::size_t RepaintBytes(const CellBlock& block, TerminalKind kind, int x, int y, std::uint8_t attr) {
  std::size_t bytes = 0;
  for (int row = 0; row < block.Height; ++row) {
    bytes += EncodeMove(x, y, block.Left, block.Top + row, kind).size();
    for (int col = 0; col < block.Width; ++col) {
      bytes += EncodeAttribute(attr, block.AttrAt(col, row), kind).size() + 1;
      attr = block.AttrAt(col, row);
    }
    x = block.Left + block.Width;
    y = block.Top + row;
  }
  return bytes;
}

void Apply(CellScreen& screen, const CellBlock& block) {
  for (int y = 0; y < block.Height; ++y)
    for (int x = 0; x < block.Width; ++x) {
      screen.TextAttr = block.AttrAt(x, y);
      screen.GotoXY(block.Left + x, block.Top + y);
      screen.Put(PaintedChar(block.CharAt(x, y)));
    }
}

void PopupBytes(benchmark::State& state, TerminalKind kind) {
  CellScreen screen = TextScreen();
  const MenuPlace place = PlaceMenu(kItems, "How hard?", 0, 0, {1, 1, 79, 23});
  const CellBlock under = CopyBlock(screen, place.Left, place.Top, place.Width, place.Height);
  const CellBlock lit1 = MenuBlock(place, kItems, "How hard?", MenuLook{}, 1, 0);
  const CellBlock lit0 = MenuBlock(place, kItems, "How hard?", MenuLook{}, 0, 0);
  const std::size_t open = PlanBytes(PlanPaint(screen, lit1, kind, 79, 23, 0x07), kind, 1, 24, 0x07);
  const std::size_t openWhole = RepaintBytes(lit1, kind, 1, 24, 0x07);
  Apply(screen, lit1);
  const std::size_t move = PlanBytes(PlanPaint(screen, lit0, kind, 79, 23, 0x1F), kind, 1, 1, 0x1F);
  const std::size_t moveWhole = RepaintBytes(lit0, kind, 1, 1, 0x1F);
  Apply(screen, lit0);
  const std::size_t close = PlanBytes(PlanPaint(screen, under, kind, 79, 23, 0x1F), kind, 1, 1, 0x1F);
  const std::size_t closeWhole = RepaintBytes(under, kind, 1, 1, 0x1F);
  for (auto _ : state) benchmark::DoNotOptimize(PlanPaint(screen, lit1, kind, 79, 23, 0x1F));
  state.counters["open_bytes"] = static_cast<double>(open);
  state.counters["open_repaint"] = static_cast<double>(openWhole);
  state.counters["move_bytes"] = static_cast<double>(move);
  state.counters["move_repaint"] = static_cast<double>(moveWhole);
  state.counters["close_bytes"] = static_cast<double>(close);
  state.counters["close_repaint"] = static_cast<double>(closeWhole);
}

void BM_PopupMenuAnsi(benchmark::State& state) { PopupBytes(state, TerminalKind::Ansi); }
void BM_PopupMenuAvatar(benchmark::State& state) { PopupBytes(state, TerminalKind::Avatar); }
BENCHMARK(BM_PopupMenuAnsi);
BENCHMARK(BM_PopupMenuAvatar);

}  // namespace
}  // namespace quiv
