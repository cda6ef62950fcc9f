// The kit's port layer: every call the kit makes to the FOSSIL-style driver. Port 255 means
// no port and makes every routine a no-op; local mode sends nothing.
#pragma once

#include <cstdint>
#include <string_view>

#include "kit/comm/link_slice.h"

namespace quiv {

void SetFossilPort(LinkState& s, std::uint16_t port);
void InitFossil(LinkState& s);
void DeinitFossil(LinkState& s);
std::uint16_t FossilStatus(LinkState& s);
// The status once the gathered output is with the kernel and the kernel has been asked:
// a drained output shows so without a wait.
std::uint16_t FossilOutputStatus(LinkState& s);
void SendRemoteChar(LinkState& s, std::uint8_t ch);
void SendRemoteString(LinkState& s, std::string_view text);
std::uint8_t ReceiveRemoteChar(LinkState& s);
// The input poll's turn for the link, on the time the poll read (the watchdog's reading):
// output gathered long enough goes out.
void LinkTurn(LinkState& s);
bool RemoteCharReady(LinkState& s);
bool CarrierPresent(LinkState& s);
// Carrier as the driver last saw it, without servicing the link: cheap enough for every poll.
bool CarrierSeen(LinkState& s);
void WaitOutputDrained(LinkState& s);
void PurgeRemoteOutput(LinkState& s);
void SetDtr(LinkState& s, bool raise);
// Unless local (or without a caller name): the port ComPortNumber names, initialised. A
// remote call whose DORINFO1.DEF named no port fails as an init does, its reason (the
// file, the line, the value) logged and for standard error.
void OpenDoorPort(LinkState& s);

}  // namespace quiv
