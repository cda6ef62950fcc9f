// The door log (both BBS log styles) and the who-is-online activity file. Best effort.
#pragma once

#include <string_view>

#include "kit/core/door_state.h"

namespace quiv {
void WriteLog(DoorState& s, std::string_view message);
void SetActivity(DoorState& s, std::string_view text);
void ClearActivity(DoorState& s);
}  // namespace quiv
