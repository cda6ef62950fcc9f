// The kit's port layer: every call the kit makes to the FOSSIL-style driver. Port 255 means
// no port and makes every routine a no-op; local mode sends nothing.
#pragma once

#include <cstdint>
#include <string_view>

#include "kit/bbsfiles/call_slices.h"
#include "kit/comm/link_slice.h"
#include "kit/util/door_edges.h"

namespace quiv {

void SetFossilPort(LinkSlice& link, std::uint16_t port);
void InitFossil(LinkSlice& link, CallMode& mode, DoorEdges& edges);
void DeinitFossil(LinkSlice& link);
std::uint16_t FossilStatus(LinkSlice& link);
// The status once the gathered output is with the kernel and the kernel has been asked:
// a drained output shows so without a wait.
std::uint16_t FossilOutputStatus(LinkSlice& link);
void SendRemoteChar(const CallMode& mode, LinkSlice& link, std::uint8_t ch);
void SendRemoteString(const CallMode& mode, LinkSlice& link, std::string_view text);
std::uint8_t ReceiveRemoteChar(const CallMode& mode, LinkSlice& link);
// The input poll's turn for the link, on the time the poll read (the watchdog's reading):
// output gathered long enough goes out.
void LinkTurn(LinkSlice& link);
bool RemoteCharReady(const CallMode& mode, LinkSlice& link);
bool CarrierPresent(LinkSlice& link);
// Carrier as the driver last saw it, without servicing the link: cheap enough for every poll.
bool CarrierSeen(LinkSlice& link);
void WaitOutputDrained(LinkSlice& link);
void PurgeRemoteOutput(const CallRecords& records, LinkSlice& link);
void SetDtr(LinkSlice& link, bool raise);
// Unless local (or without a caller name): the port ComPortNumber names, initialised. A
// remote call whose DORINFO1.DEF named no port fails as an init does, its reason (the
// file, the line, the value) logged and for standard error.
void OpenDoorPort(CallMode& mode, const CallRecords& records, LinkSlice& link, DoorEdges& edges);

}  // namespace quiv
