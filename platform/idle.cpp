/*
 * Forwards waits and watches to one shared Poller, so a descriptor watched here is in the set Idle
 * waits on.
 */
#include "platform/idle.h"

namespace quiv::platform {

Poller& DefaultPoller() {
  // Declared before the poller that takes it, so it is destroyed after it.
  static SystemClock clock;
  static Poller poller(clock);
  return poller;
}

bool Idle(int timeoutMs) { return DefaultPoller().Wait(timeoutMs); }
void DelayMs(int ms) { DefaultPoller().Delay(ms); }
void WatchDescriptor(int fd) { DefaultPoller().Watch(fd); }
void WatchDescriptor(int fd, ReadyHandler handler, void* context) { DefaultPoller().Watch(fd, handler, context); }
void UnwatchDescriptor(int fd) { DefaultPoller().Unwatch(fd); }

}  // namespace quiv::platform
