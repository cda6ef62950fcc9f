// The sysop console as one include: hot keys, external commands, paging status and
// inter-node messages (the status bar is status_bar.h).
#pragma once

#include "kit/sysop/hot_keys.h"
#include "kit/sysop/node_messages.h"
#include "kit/sysop/paging.h"
#include "kit/sysop/run_command.h"
