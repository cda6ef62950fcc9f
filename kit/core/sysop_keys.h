// The sysop's hot keys in the door's key table: the dispatch that runs each key's action
// (kit/sysop/hot_keys.h) with the parts of the door it takes.
#pragma once

#include "kit/core/door_state.h"

namespace quiv {
// Puts every key of kSysopHotKeys in the key table, each run on `door`.
void InstallSysopHotKeys(KeySlice& keys, DoorState& door);
}  // namespace quiv
