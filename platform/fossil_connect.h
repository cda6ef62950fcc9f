// connect:HOST:PORT: the door calls back a host that listens for it, as hosts that keep
// the caller's connection themselves expect; telnet is spoken, answering the host.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/fossil_link.h"
#include "platform/host_port.h"

namespace quiv::platform {

// Connects within QUIV_CONNECT_TIMEOUT seconds (default 30); nullopt after `fail` got the
// reason.
std::optional<LinkEnds> OpenConnect(std::string_view where, const std::function<void(std::string_view)>& fail);

}  // namespace quiv::platform
