/*
 * Copies a rectangle of screen cells into a byte block and back. Both directions share
 * ForEachCell, which pairs each screen offset with its image offset, so saving and restoring agree
 * on the layout. Restoring touches cells only: the cursor, RemoteAttr and StatusPage in the header
 * are left to the caller.
 */
#include "kit/term/region_image.h"

namespace quiv {

namespace {

// Calls cell(screenOffset, imageOffset) for every on-screen cell of the rectangle.
template <typename F>
void ForEachCell(const RegionHeader& h, std::size_t imageSize, F cell) {
  for (int i = 0; i < h.Height; ++i) {
    const int row = h.Top + i;
    if (row < 1 || row > CellScreen::kRows) continue;
    for (int j = 0; j < h.Width; ++j) {
      const int column = h.Left + j;
      if (column < 1 || column > CellScreen::kColumns) continue;
      // Counted from the full rectangle, so skipped off-screen cells keep their place: with Width
      // 3, i = 1 and j = 2 give 8 + (3 + 2) * 2 = 18.
      const std::size_t at = kRegionHeaderSize + (static_cast<std::size_t>(i) * h.Width + j) * 2;
      // Image offsets only grow, so once a cell does not fit, no later one can.
      if (at + 2 > imageSize) return;
      cell(static_cast<std::size_t>(row - 1) * 160 + static_cast<std::size_t>(column - 1) * 2, at);
    }
  }
}

}  // namespace

std::vector<std::uint8_t> SaveRegionImage(const CellScreen& screen, const RegionHeader& h) {
  std::vector<std::uint8_t> image(kRegionHeaderSize + std::size_t{h.Width} * h.Height * 2, 0);
  image[0] = h.Left;
  image[1] = h.Top;
  image[2] = h.CursorColumn;
  image[3] = h.CursorRow;
  image[4] = h.Width;
  image[5] = h.Height;
  image[6] = h.RemoteAttr;
  image[7] = h.StatusPage;
  const auto mem = screen.Memory();
  ForEachCell(h, image.size(), [&](std::size_t from, std::size_t to) {
    image[to] = mem[from];
    image[to + 1] = mem[from + 1];
  });
  return image;
}

RegionHeader ReadRegionHeader(std::span<const std::uint8_t> image) {
  RegionHeader h;
  if (image.size() < kRegionHeaderSize) {
    // A block too short for its header becomes an empty rectangle, for which ForEachCell visits
    // nothing.
    h.Width = h.Height = 0;
    return h;
  }
  h.Left = image[0];
  h.Top = image[1];
  h.CursorColumn = image[2];
  h.CursorRow = image[3];
  h.Width = image[4];
  h.Height = image[5];
  h.RemoteAttr = image[6];
  h.StatusPage = image[7];
  return h;
}

void RestoreRegionCells(CellScreen& screen, std::span<const std::uint8_t> image) {
  const RegionHeader h = ReadRegionHeader(image);
  auto mem = screen.Memory();
  ForEachCell(h, image.size(), [&](std::size_t to, std::size_t from) {
    mem[to] = image[from];
    mem[to + 1] = image[from + 1];
  });
  screen.Touch();
}

}  // namespace quiv
