#include "platform/idle.h"

#include <poll.h>

#include <algorithm>
#include <vector>

namespace quiv::platform {
namespace {
struct Watch {
  int Fd;
  ReadyHandler Handler;
  void* Context;
};
std::vector<Watch>& Watched() {
  static std::vector<Watch> fds;
  return fds;
}
const Watch* Find(int fd) {
  for (const Watch& w : Watched())
    if (w.Fd == fd) return &w;
  return nullptr;
}
}  // namespace

bool Idle(int timeoutMs) {
  timeoutMs = std::clamp(timeoutMs, 0, kTickMs);
  std::vector<pollfd> p;
  for (const Watch& w : Watched()) p.push_back(pollfd{w.Fd, POLLIN, 0});
  const int n = poll(p.data(), p.size(), timeoutMs);
  if (n <= 0) return false;
  bool input = false;
  for (const pollfd& q : p) {
    if (q.revents == 0) continue;
    // Looked up again: an earlier handler may have dropped this descriptor.
    const Watch* found = Find(q.fd);
    if (!found) continue;
    const Watch w = *found;  // a handler may change the list
    if (w.Handler) {
      if (w.Handler(w.Context)) input = true;
    } else if (q.revents & POLLIN) {
      input = true;
    } else if (q.revents & (POLLHUP | POLLERR | POLLNVAL)) {
      // Hung up or closed: it brings no more input, and polling it again would return at
      // once forever. Its owner sees the hang-up on its next read.
      UnwatchDescriptor(q.fd);
    }
  }
  return input;
}

void DelayMs(int ms) {
  if (ms > 0) poll(nullptr, 0, ms);
}

void WatchDescriptor(int fd) { WatchDescriptor(fd, nullptr, nullptr); }

void WatchDescriptor(int fd, ReadyHandler handler, void* context) {
  if (fd < 0) return;
  UnwatchDescriptor(fd);
  Watched().push_back(Watch{fd, handler, context});
}

void UnwatchDescriptor(int fd) {
  auto& w = Watched();
  w.erase(std::remove_if(w.begin(), w.end(), [fd](const Watch& x) { return x.Fd == fd; }), w.end());
}

}  // namespace quiv::platform
