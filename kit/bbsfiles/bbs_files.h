// Reading and writing the BBS's files for the call: detection and CONFIG.RA/MODEM.RA,
// EXITINFO.BBS, DORINFO1.DEF and USERON.BBS, LIMITS.RA.
#pragma once

#include <cstdint>
#include <string_view>

#include "kit/core/door_state.h"

namespace quiv {
bool FindFileViaEnv(std::string_view name, std::string_view envVar);
void DetectBbs(DoorState& s);
void LoadRaConfig(DoorState& s);
void ReadExitInfo(DoorState& s);
void WriteExitInfo(DoorState& s);
void ReadDorInfoAndUserOn(DoorState& s);
void UpdateUserOn(DoorState& s);
void ApplySecurityLimits(DoorState& s, std::uint16_t level);
}  // namespace quiv
