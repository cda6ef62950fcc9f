// Messages another node leaves for this one in NODE<n>.RA: shown to the caller on both
// screens (^A waits for Enter), then deleted. Looked for at every screen clear.
#pragma once

#include <string>

#include "kit/bbsfiles/call_slices.h"
#include "kit/comm/link_slice.h"
#include "kit/input/input_slices.h"
#include "kit/input/key_parts.h"
#include "kit/sysop/status_slice.h"
#include "kit/term/term_slices.h"
#include "kit/util/door_edges.h"

namespace quiv {

// Where this node's message file would be: the CONFIG.RA semaphore path or SystemDir.
std::string NodeMessagePath(const CallPaths& paths, const CallMode& mode, const CallRecords& records);
// Shown with the input's KeyParts (a ^A waits for Enter) and the output's.
void ShowNodeMessages(const KeyParts& input, const CallPaths& paths, ScreenSlice& screen, OutputSlice& out);

}  // namespace quiv
