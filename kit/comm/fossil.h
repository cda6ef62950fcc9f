// The kit's port layer: every call the kit makes to the FOSSIL-style driver. Port 255 means
// no port and makes every routine a no-op; local mode sends nothing.
#pragma once

#include <cstdint>
#include <string_view>

#include "kit/core/door_state.h"

namespace quiv {

void SetFossilPort(DoorState& s, std::uint16_t port);
void InitFossil(DoorState& s);
void DeinitFossil(DoorState& s);
std::uint16_t FossilStatus(DoorState& s);
void SendRemoteChar(DoorState& s, std::uint8_t ch);
void SendRemoteString(DoorState& s, std::string_view text);
std::uint8_t ReceiveRemoteChar(DoorState& s);
bool RemoteCharReady(DoorState& s);
bool CarrierPresent(DoorState& s);
// Carrier as the driver last saw it, without servicing the link: cheap enough for every poll.
bool CarrierSeen(DoorState& s);
void WaitOutputDrained(DoorState& s);
void PurgeRemoteOutput(DoorState& s);
void SetDtr(DoorState& s, bool raise);
// Unless local (or without a caller name): the port ComPortNumber names, initialised. A
// remote call whose DORINFO1.DEF named no port fails as an init does, its reason (the
// file, the line, the value) logged and for standard error.
void OpenDoorPort(DoorState& s);

}  // namespace quiv
