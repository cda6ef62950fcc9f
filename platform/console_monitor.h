// The monitor socket beside the sysop's console (QUIV_MONITOR=path): a Unix socket at that
// path where any number of watchers connect; each gets the local screen drawn as on the
// console (a full picture on connecting, then the changes) and may type as the sysop. The
// console in front keeps working as it does; a headless door can be watched this way.
#pragma once

#include <memory>
#include <string>

#include "platform/console.h"

namespace quiv::platform {

// inner: the console the monitor sits beside. A socket that cannot be made is reported on
// standard error in one line and the inner console is returned as it is.
std::unique_ptr<Console> WithMonitor(std::unique_ptr<Console> inner, const std::string& path);

}  // namespace quiv::platform
