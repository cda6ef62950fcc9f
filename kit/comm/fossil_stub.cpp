// Placeholder until the port layer lands: behaves as "no port".
#include "kit/comm/fossil.h"

namespace quiv {
void SetFossilPort(DoorState& s, std::uint16_t port) { s.Port = port; }
void InitFossil(DoorState&) {}
void DeinitFossil(DoorState&) {}
// With no bit set, a mask test for carrier or waiting input fails.
std::uint16_t FossilStatus(DoorState&) { return 0; }
void SendRemoteChar(DoorState&, std::uint8_t) {}
void SendRemoteString(DoorState&, std::string_view) {}
std::uint8_t ReceiveRemoteChar(DoorState&) { return 0; }
// Must agree with ReceiveRemoteChar, whose 0 cannot be told from a received zero byte: false here
// says there is nothing to read.
bool RemoteCharReady(DoorState&) { return false; }
bool CarrierPresent(DoorState&) { return false; }
void WaitOutputDrained(DoorState&) {}
void PurgeRemoteOutput(DoorState&) {}
void SetDtr(DoorState&, bool) {}
void OpenDoorPort(DoorState&) {}
}  // namespace quiv
