// What the door will write when the call ends, looked at when the call is taken, so that the
// sysop hears of a record that will be lost before the call goes on rather than after it:
// the log, EXITINFO.BBS of a RemoteAccess call, and, under a host, a RemoteAccess record
// beside the drop file that an unset RA leaves alone. Each fault is one line in the log and
// on standard error (ReportFailure); the call goes on.
#pragma once

#include "kit/bbsfiles/call_slices.h"
#include "kit/hostmode/host_slice.h"
#include "kit/res/res_slices.h"
#include "kit/util/door_edges.h"

namespace quiv {
void CheckWriteBack(LogSlice& log, DoorEdges& edges, const CallPaths& paths, const CallMode& mode,
                    const CallRecords& records, const HostSlice& host, const LanguageSlice& language);
}  // namespace quiv
