/*
 * Packs a rectangle of the local screen, with cursor, colour and status page, into a heap block,
 * and later unpacks it. The header written by SaveRegion is all RestoreRegion needs to put things
 * back, and the block is used up by one restore.
 */
#include "kit/term/screen_save.h"

#include <new>

#include "kit/term/region_image.h"
#include "kit/util/program_end.h"

namespace quiv {

SavedRegion SaveRegion(const CallRecords& records, const ScreenSlice& screen, DoorEdges& edges, std::uint8_t left,
                       std::uint8_t top, std::uint8_t width, std::uint8_t height) {
  RegionHeader h;
  h.Left = left;
  h.Top = top;
  h.CursorColumn = static_cast<std::uint8_t>(edges.Screen.WhereX());
  h.CursorRow = static_cast<std::uint8_t>(edges.Screen.WhereY());
  h.Width = width;
  h.Height = height;
  // The colour kept is the one the caller's terminal has, which may differ from CurrentAttr.
  h.RemoteAttr = screen.RemoteAttr;
  h.StatusPage = StatusPage(records);
  try {
    auto block = std::make_unique<SavedRegionBlock>();
    block->Bytes = SaveRegionImage(edges.Screen, h);
    return block;
  } catch (const std::bad_alloc&) {
    RunTimeError(203);  // heap overflow
  }
}

// An empty block is ignored. Both attributes are set directly, so no colour code goes out.
void RestoreRegion(ScreenSlice& screen, DoorEdges& edges, SavedRegion block) {
  if (!block) return;
  const RegionHeader h = ReadRegionHeader(block->Bytes);
  edges.Screen.GotoXY(h.CursorColumn, h.CursorRow);
  edges.CurrentAttr = h.RemoteAttr;
  screen.RemoteAttr = h.RemoteAttr;
  edges.Screen.TextAttr = h.RemoteAttr;
  RestoreRegionCells(edges.Screen, block->Bytes);
  // The header is a copy, so it outlives the block released here.
  block.reset();
  // Only a whole-screen restore covers the status bar's rows.
  if (h.Width == CellScreen::kColumns && h.Height == CellScreen::kRows)
    edges.Events->StatusPageChanged(h.StatusPage);
}

}  // namespace quiv
