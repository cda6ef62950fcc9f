// Placeholder until the terminal issue lands: saves the whole screen only.
#include "kit/term/screen_save.h"

namespace quiv {
struct SavedRegionBlock {
  CellScreen Screen;
};
void SavedRegionFree::operator()(SavedRegionBlock* block) const { delete block; }
SavedRegion SaveRegion(DoorState& s, std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t) {
  SavedRegion b(new SavedRegionBlock);
  b->Screen = s.Screen;
  return b;
}
void RestoreRegion(DoorState& s, SavedRegion block) {
  if (block) s.Screen = block->Screen;
}
}  // namespace quiv
