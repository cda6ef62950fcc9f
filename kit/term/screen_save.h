// Saving a rectangle of the local screen with its cursor, colour and status page, and
// putting it back (local screen only; the caller is sent nothing). The block's bytes are the
// layout of region_image.h.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "kit/bbsfiles/call_slices.h"
#include "kit/term/term_slices.h"

namespace quiv {
// A saved rectangle of the local screen.
struct SavedRegionBlock {
  std::vector<std::uint8_t> Bytes;  // 8-byte header, then the cells
};
// What SaveRegion gives and RestoreRegion takes back.
using SavedRegion = std::unique_ptr<SavedRegionBlock>;
// A heap that cannot supply the block ends the program with run-time error 203.
SavedRegion SaveRegion(const CallRecords& records, const ScreenSlice& screen, DoorEdges& edges, std::uint8_t left,
                       std::uint8_t top, std::uint8_t width, std::uint8_t height);
// Restores cells, cursor and colour (CurrentAttr and RemoteAttr both become the caller's
// colour at the save); after the whole 80x25 screen, redraws the saved status page.
void RestoreRegion(ScreenSlice& screen, DoorEdges& edges, SavedRegion block);
}  // namespace quiv
