// Messages another node leaves for this one in NODE<n>.RA: shown to the caller on both
// screens (^A waits for Enter), then deleted. Looked for at every screen clear.
#pragma once

#include <string>

#include "kit/sysop/status_slice.h"

namespace quiv {

// Where this node's message file would be: the CONFIG.RA semaphore path or SystemDir.
std::string NodeMessagePath(const CallPaths& paths, const CallMode& mode, const CallRecords& records);
void ShowNodeMessages(SysopState& s);

}  // namespace quiv
