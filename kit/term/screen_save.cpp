#include "kit/term/screen_save.h"

#include <new>

#include "kit/term/region_image.h"
#include "kit/util/program_end.h"

namespace quiv {

SavedRegion SaveRegion(TermState& s, std::uint8_t left, std::uint8_t top, std::uint8_t width,
                       std::uint8_t height) {
  RegionHeader h;
  h.Left = left;
  h.Top = top;
  h.CursorColumn = static_cast<std::uint8_t>(s.Screen.WhereX());
  h.CursorRow = static_cast<std::uint8_t>(s.Screen.WhereY());
  h.Width = width;
  h.Height = height;
  h.RemoteAttr = s.RemoteAttr;
  h.StatusPage = StatusPage(s);
  try {
    auto block = std::make_unique<SavedRegionBlock>();
    block->Bytes = SaveRegionImage(s.Screen, h);
    return block;
  } catch (const std::bad_alloc&) {
    RunTimeError(203);  // heap overflow
  }
}

void RestoreRegion(TermState& s, SavedRegion block) {
  if (!block) return;
  const RegionHeader h = ReadRegionHeader(block->Bytes);
  s.Screen.GotoXY(h.CursorColumn, h.CursorRow);
  s.CurrentAttr = h.RemoteAttr;
  s.RemoteAttr = h.RemoteAttr;
  s.Screen.TextAttr = h.RemoteAttr;
  RestoreRegionCells(s.Screen, block->Bytes);
  block.reset();
  // Only a whole-screen restore covers the status bar's rows.
  if (h.Width == CellScreen::kColumns && h.Height == CellScreen::kRows)
    s.Events->StatusPageChanged(h.StatusPage);
}

}  // namespace quiv
