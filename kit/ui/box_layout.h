// Frames and boxes in code page 437's single and double lines, with a title in the top line.
// Pure: a box is a CellBlock; drawing it for the caller is the painter's job (paint.h).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "kit/ui/cell_block.h"

namespace quiv {

// The two kinds of line.
enum class BoxLines : std::uint8_t { Single, Double };

// The six characters of a frame.
struct BoxGlyphs {
  BoxLines Lines;  // which kind they draw
  std::uint8_t TopLeft;      // the top-left corner
  std::uint8_t TopRight;     // the top-right corner
  std::uint8_t BottomLeft;   // the bottom-left corner
  std::uint8_t BottomRight;  // the bottom-right corner
  std::uint8_t Horizontal;   // the top and bottom line
  std::uint8_t Vertical;     // the left and right line
};
inline constexpr std::array kBoxGlyphs{
    BoxGlyphs{BoxLines::Single, 0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3},  // ┌ ┐ └ ┘ ─ │
    BoxGlyphs{BoxLines::Double, 0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA},  // ╔ ╗ ╚ ╝ ═ ║
};
static_assert(kBoxGlyphs[0].Lines == BoxLines::Single && kBoxGlyphs[1].Lines == BoxLines::Double);
// The characters of lines.
constexpr const BoxGlyphs& GlyphsOf(BoxLines lines) { return kBoxGlyphs[static_cast<int>(lines)]; }

// How a box looks: its lines and three colours.
struct BoxLook {
  BoxLines Lines = BoxLines::Single;  // single or double
  std::uint8_t Frame = 0x07;  // the lines
  std::uint8_t Title = 0x0F;  // the title and the space either side of it
  std::uint8_t Fill = 0x07;   // the inside, spaces
};

// Draws the frame on the block's outer cells and fills the inside. The title is centred in
// the top line between a space either side, cut to what fits between the corners (a box
// narrower than 5 columns has no room for one); an empty title leaves the line whole. A
// block of 1 row or column gets only the line it has room for.
void DrawFrame(CellBlock& block, const BoxLook& look, std::string_view title);
// A block of width x height at (left, top) with DrawFrame's frame on it.
CellBlock BoxBlock(int left, int top, int width, int height, const BoxLook& look,
                   std::string_view title = {});

}  // namespace quiv
