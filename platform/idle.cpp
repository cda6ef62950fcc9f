#include "platform/idle.h"

#include <poll.h>

#include <algorithm>
#include <vector>

namespace quiv::platform {
namespace {
std::vector<int>& Watched() {
  static std::vector<int> fds;
  return fds;
}
}  // namespace

bool Idle(int timeoutMs) {
  timeoutMs = std::clamp(timeoutMs, 0, kTickMs);
  std::vector<pollfd> p;
  for (int fd : Watched()) p.push_back(pollfd{fd, POLLIN, 0});
  const int n = poll(p.data(), p.size(), timeoutMs);
  if (n <= 0) return false;
  bool input = false;
  for (const pollfd& q : p) {
    if (q.revents & POLLIN) {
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

void WatchDescriptor(int fd) {
  auto& w = Watched();
  if (fd >= 0 && std::find(w.begin(), w.end(), fd) == w.end()) w.push_back(fd);
}
void UnwatchDescriptor(int fd) {
  auto& w = Watched();
  w.erase(std::remove(w.begin(), w.end(), fd), w.end());
}

}  // namespace quiv::platform
