/*
 * Merges keys into one stream, pushed-back ones first, then the inner console's, then the
 * monitor's, and opens a monitor server only when the environment names a socket pattern.
 */
#include "platform/monitored_console.h"

#include <errno.h>

#include <cstdio>
#include <cstdlib>

namespace quiv::platform {

std::optional<PcKey> MonitoredConsole::ReadKey() {
  if (!pushed_.empty()) {
    const PcKey k = pushed_.front();
    pushed_.pop_front();
    return k;
  }
  // A local key returns at once, so the server is not asked in that call.
  if (auto k = inner_.ReadKey()) return k;
  return server_->ReadKey();
}

std::unique_ptr<MonitorServer> MonitorFromEnvironment(int node, Poller& poller) {
  const char* pattern = std::getenv("QUIV_MONITOR");
  if (!pattern || !*pattern) return nullptr;
  std::string error;
  auto server = MonitorServer::Open(MonitorPathFor(pattern, node), node, poller, error);
  if (!server)
    std::fprintf(stderr, "%s: %s; running without a monitor\n", program_invocation_short_name, error.c_str());
  return server;
}

}  // namespace quiv::platform
