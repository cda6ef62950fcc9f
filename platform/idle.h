// The process's default poll set, for code that has no door state of its own yet. Every
// wait ends in a Poller (platform/poller.h); these run the default one on the system clock.
#pragma once

#include "platform/poller.h"

namespace quiv::platform {

Poller& DefaultPoller();
// Waits until a watched descriptor is readable or timeoutMs passes (capped at one tick).
// Returns true when input arrived.
bool Idle(int timeoutMs = kTickMs);
// Sleeps about ms milliseconds without spinning (used for fixed delays such as a break).
void DelayMs(int ms);
void WatchDescriptor(int fd);
void WatchDescriptor(int fd, ReadyHandler handler, void* context);
void UnwatchDescriptor(int fd);

}  // namespace quiv::platform
