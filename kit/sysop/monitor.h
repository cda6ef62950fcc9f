// The sysop monitor of a running node: at door open, once the node number is known, the
// local screen is also served on QUIV_MONITOR's socket and the monitor's keys become local
// keys (status pages, hot keys, typing); at the end the socket goes away. The socket,
// frames and credentials are platform::MonitorServer's.
#pragma once

#include "kit/bbsfiles/call_slices.h"
#include "kit/res/res_slices.h"
#include "kit/util/door_edges.h"

namespace quiv {
// The node listing reads the caller's record and the activity text as they stand.
void OpenMonitor(DoorEdges& edges, const CallMode& mode, const CallRecords& records, const LogSlice& log);
// Sends the last picture and removes the socket. Safe without a monitor, and twice.
void CloseMonitor(DoorEdges& edges);
}  // namespace quiv
