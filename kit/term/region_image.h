// The saved-region block: an 8-byte header (left, top, cursor column, cursor row, width,
// height, RemoteAttr, StatusPage) and then the rectangle's cells, row by row, character byte
// then attribute byte, as video memory holds them. Pure: screen_save.h wraps it for the kit.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "kit/util/cell_screen.h"

namespace quiv {

inline constexpr std::size_t kRegionHeaderSize = 8;

struct RegionHeader {
  std::uint8_t Left = 1, Top = 1;  // 1-based screen column and row
  std::uint8_t CursorColumn = 1, CursorRow = 1;
  std::uint8_t Width = 0, Height = 0;
  std::uint8_t RemoteAttr = 0x07;
  std::uint8_t StatusPage = 0;
};

// Header plus Width x Height cells. Cells of the rectangle that lie off the screen are kept
// as zero bytes and never read.
std::vector<std::uint8_t> SaveRegionImage(const CellScreen& screen, const RegionHeader& header);
RegionHeader ReadRegionHeader(std::span<const std::uint8_t> image);
// Puts the cells back where they came from; off-screen cells, and any the image is too short
// to hold, are left alone.
void RestoreRegionCells(CellScreen& screen, std::span<const std::uint8_t> image);

}  // namespace quiv
