/*
 * Builds boxes as cell blocks: BoxBlock makes the block and DrawFrame sets each of its cells, then
 * lays the title over the top line. Nothing is sent to a screen here.
 */
#include "kit/ui/box_layout.h"

#include <string>

namespace quiv {

void DrawFrame(CellBlock& block, const BoxLook& look, std::string_view title) {
  const BoxGlyphs& g = GlyphsOf(look.Lines);
  const int w = block.Width, h = block.Height;
  if (w == 0 || h == 0) return;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // A single row counts as top only and a single column as left only, so a 1 x 1 block is just
      // the top-left corner.
      const bool top = y == 0, bottom = y == h - 1 && h > 1;
      const bool left = x == 0, right = x == w - 1 && w > 1;
      std::uint8_t ch = ' ', attr = look.Fill;
      if ((top || bottom) && (left || right)) {
        ch = top ? (left ? g.TopLeft : g.TopRight) : (left ? g.BottomLeft : g.BottomRight);
        attr = look.Frame;
      } else if (top || bottom) {
        ch = g.Horizontal;
        attr = look.Frame;
      } else if (left || right) {
        ch = g.Vertical;
        attr = look.Frame;
      }
      block.Put(x, y, ch, attr);
    }
  }
  if (title.empty() || w < 5) return;
  // One space either side, the corners kept.
  std::string text = " " + std::string(title.substr(0, static_cast<std::size_t>(w - 4))) + " ";
  // An odd space left over goes to the right: "Setup" in 20 columns is 7 cells with its spaces and
  // starts at column 6, with 7 cells after it.
  const int start = (w - static_cast<int>(text.size())) / 2;
  block.Text(start, 0, text, look.Title);
}

CellBlock BoxBlock(int left, int top, int width, int height, const BoxLook& look,
                   std::string_view title) {
  CellBlock block(left, top, width, height);
  DrawFrame(block, look, title);
  return block;
}

}  // namespace quiv
