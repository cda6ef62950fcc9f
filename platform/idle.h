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
// Called by Idle when fd is readable or hung up, instead of counting it as input: the owner
// takes what came at once (a descriptor that stays readable would end every wait). The
// handler must read or unwatch the descriptor, and says whether it brought input.
using ReadyHandler = bool (*)(void* context);
void WatchDescriptor(int fd, ReadyHandler handler, void* context);
void UnwatchDescriptor(int fd);

}  // namespace quiv::platform
