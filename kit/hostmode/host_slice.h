// Host mode's slice of the door's state: set when a drop file of a Linux BBS host stands in
// for RemoteAccess's files. Then no file is written back (EXITINFO.BBS and USERON.BBS are
// not the host's).
#pragma once

#include <optional>

#include "kit/hostmode/host_call.h"

namespace quiv {

struct HostSlice {
  std::optional<HostSetup> Host;
};

}  // namespace quiv
