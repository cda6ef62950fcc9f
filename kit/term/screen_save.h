// Saving a rectangle of the local screen with its cursor, colour and status page.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "kit/core/door_state.h"

namespace quiv {
struct SavedRegionBlock;
// Frees the block where its layout is known, so callers can hold one without it.
struct SavedRegionFree {
  void operator()(SavedRegionBlock* block) const;
};
using SavedRegion = std::unique_ptr<SavedRegionBlock, SavedRegionFree>;
SavedRegion SaveRegion(DoorState& s, std::uint8_t left, std::uint8_t top, std::uint8_t width,
                       std::uint8_t height);
void RestoreRegion(DoorState& s, SavedRegion block);
}  // namespace quiv
