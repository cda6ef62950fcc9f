// Every wait of the kit ends here: a poll() on the descriptors that can bring input (the
// sysop's keyboard, the caller's link), never a spin. Backends register their descriptors.
#pragma once

namespace quiv::platform {

inline constexpr int kTickMs = 55;

// Waits until a watched descriptor is readable or timeoutMs passes (capped at one tick).
// Returns true when input arrived.
bool Idle(int timeoutMs = kTickMs);
// Sleeps about ms milliseconds without spinning (used for fixed delays such as a break).
void DelayMs(int ms);
void WatchDescriptor(int fd);
void UnwatchDescriptor(int fd);

}  // namespace quiv::platform
