// Placeholder until the terminal issue lands: saves the whole screen only.
#include "kit/term/screen_save.h"

namespace quiv {
struct SavedRegionBlock {
  CellScreen Screen;
};
SavedRegion SaveRegion(DoorState& s, std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t) {
  auto b = std::make_unique<SavedRegionBlock>();
  b->Screen = s.Screen;
  return b;
}
void RestoreRegion(DoorState& s, SavedRegion block) {
  if (block) s.Screen = block->Screen;
}
}  // namespace quiv
