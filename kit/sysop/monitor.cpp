/*
 * Wraps the local console in a monitored one for as long as a monitor is served, and puts the
 * inner console back at the end.
 */
#include "kit/sysop/monitor.h"

#include "kit/util/idle.h"
#include "platform/monitored_console.h"

namespace quiv {

void OpenMonitor(SysopState& s) {
  if (s.MonitorConsole || !s.Console) return;
  auto server = platform::MonitorFromEnvironment(s.NodeNumber, s.Poller);
  if (!server) return;
  // What `quivtool nodes` lists: caller, minutes left, activity (tab-separated, CP437).
  server->SetInfoSource([&s] {
    return GetPString(s.ExitInfo.Bytes, exitinfo::UserName) + "\t" +
           std::to_string(GetWord(s.ExitInfo.Bytes, exitinfo::TimeLimit)) + "\t" + s.ActivityText;
  });
  s.MonitorConsole = std::make_unique<platform::MonitoredConsole>(*s.Console, std::move(server));
  s.Console = s.MonitorConsole.get();
}

void CloseMonitor(SysopState& s) {
  if (!s.MonitorConsole) return;
  RefreshConsole(s, true);
  // The inner console is restored before the wrapper is destroyed, or s.Console would dangle.
  s.Console = &static_cast<platform::MonitoredConsole&>(*s.MonitorConsole).Inner();
  s.MonitorConsole.reset();
}

}  // namespace quiv
