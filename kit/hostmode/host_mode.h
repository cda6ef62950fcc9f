// Host mode: the door run by a BBS host that leaves DOOR32.SYS, DOOR.SYS or DORINFO<n>.DEF
// instead of RemoteAccess's files. The set-up runs at start, before the sysop's console is
// made (the caller may own standard input and output); door open then takes the call from
// it in place of EXITINFO.BBS, DORINFO1.DEF and USERON.BBS, and nothing is written back.
#pragma once

#include <optional>
#include <string>

#include "kit/bbsfiles/call_slices.h"
#include "kit/hostmode/host_call.h"
#include "kit/hostmode/host_slice.h"
#include "kit/util/door_edges.h"

namespace quiv {

// The first drop file in the current directory, looked for as DOOR32.SYS, DOOR.SYS, then
// DORINFO1.DEF to DORINFO99.DEF, in any letter case; any entry of that name counts, so
// that one which is no regular file is refused by PrepareHostSetup, not passed over.
std::optional<std::string> FindHostDropFile();

// Reads and checks the drop file and chooses the caller link (QUIV_COM1, when set, is the
// link and nothing is derived). nullopt with one line in `error` naming the file and line.
std::optional<HostSetup> PrepareHostSetup(const std::string& path, std::string& error);

// Door open's host branch: ExitInfo from the drop file, COM1 as the port, the node, the
// derived link, and the log lines of every value that had to be fitted.
void TakeHostCall(const HostSlice& host, CallMode& mode, CallRecords& records, DoorEdges& edges);

}  // namespace quiv
