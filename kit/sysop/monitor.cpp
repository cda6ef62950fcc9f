/*
 * Puts a wrapper round the local console that also serves a monitor, and takes it off again; a set
 * edges.MonitorConsole marks the wrapper as in place.
 */
#include "kit/sysop/monitor.h"

#include "kit/bbsfiles/call_slices.h"
#include "kit/res/res_slices.h"
#include "kit/util/door_edges.h"
#include "kit/util/idle.h"
#include "platform/monitored_console.h"

namespace quiv {

void OpenMonitor(DoorEdges& edges, const CallMode& mode, const CallRecords& records, const LogSlice& log) {
  if (edges.MonitorConsole || !edges.Console) return;
  auto server = platform::MonitorFromEnvironment(mode.NodeNumber, edges.Poller);
  if (!server) return;
  // What `quivtool nodes` lists: caller, minutes left, activity (tab-separated, CP437).
  server->SetInfoSource([&records, &log] {
    // Read through captured references each time it is asked, so records and log must outlive the
    // server.
    return GetPString(records.ExitInfo.Bytes, exitinfo::UserName) + "\t" +
           std::to_string(GetWord(records.ExitInfo.Bytes, exitinfo::TimeLimit)) + "\t" + log.ActivityText;
  });
  edges.MonitorConsole = std::make_unique<platform::MonitoredConsole>(*edges.Console, std::move(server));
  edges.Console = edges.MonitorConsole.get();
}

void CloseMonitor(DoorEdges& edges) {
  if (!edges.MonitorConsole) return;
  RefreshConsole(edges, true);
  // The inner console goes back first, or edges.Console would point at the wrapper the reset
  // destroys.
  edges.Console = &static_cast<platform::MonitoredConsole&>(*edges.MonitorConsole).Inner();
  edges.MonitorConsole.reset();
}

}  // namespace quiv
