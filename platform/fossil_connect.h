// connect:HOST:PORT: the door calls back a host that listens for it, as hosts that keep
// the caller's connection themselves expect; telnet is spoken, answering the host.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/fossil_link.h"

namespace quiv::platform {

// "HOST:PORT" of listen: and connect:, the host perhaps in brackets ([::1]:23) or empty;
// nullopt without a port.
struct HostPort {
  std::string Host;
  std::string Service;
};
std::optional<HostPort> SplitHostPort(std::string_view where);

// Connects within QUIV_CONNECT_TIMEOUT seconds (default 30); nullopt after `fail` got the
// reason.
std::optional<LinkEnds> OpenConnect(std::string_view where, const std::function<void(std::string_view)>& fail);

}  // namespace quiv::platform
