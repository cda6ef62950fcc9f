#include "platform/poller.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>

namespace quiv::platform {

void Poller::Watch(int fd, PollClient& client) {
  if (fd < 0) return;
  Unwatch(fd);
  entries_.push_back(Entry{fd, &client, nullptr, nullptr});
}

void Poller::Watch(int fd, ReadyHandler handler, void* context) {
  if (fd < 0) return;
  Unwatch(fd);
  entries_.push_back(Entry{fd, nullptr, handler, context});
}

void Poller::Watch(int fd) { Watch(fd, nullptr, nullptr); }

void Poller::Unwatch(int fd) {
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [fd](const Entry& e) { return e.Fd == fd; }),
                 entries_.end());
}

bool Poller::Watching(int fd) const { return Find(fd) != nullptr; }

const Poller::Entry* Poller::Find(int fd) const {
  for (const Entry& e : entries_)
    if (e.Fd == fd) return &e;
  return nullptr;
}

void Poller::SendGathered() {
  // Copied: a client may watch or unwatch while it sends (a write that finds the line gone).
  const std::vector<Entry> now = entries_;
  for (std::size_t i = 0; i < now.size(); ++i) {
    PollClient* c = now[i].Client;
    if (!c) continue;
    bool seen = false;
    for (std::size_t j = 0; j < i && !seen; ++j) seen = now[j].Client == c;
    if (!seen && Find(now[i].Fd)) c->BeforeWait();
  }
}

bool Poller::Wait(int timeoutMs) {
  timeoutMs = std::clamp(timeoutMs, 0, kTickMs);
  SendGathered();
  fds_.clear();
  for (const Entry& e : entries_) {
    const short events = e.Client ? e.Client->PollEvents(e.Fd) : short{POLLIN};
    if (events != 0) fds_.push_back(pollfd{e.Fd, events, 0});
    if (e.Client) timeoutMs = std::min(timeoutMs, e.Client->WaitLimitMs());
  }
  const int n = clock_->Poll(fds_.data(), fds_.size(), timeoutMs);
  if (n == 0 && timeoutMs == kTickMs) GiveBackFreedMemory();
  if (n <= 0) return false;
  bool input = false;
  const std::vector<pollfd> ready = fds_;  // a handler may wait again
  for (const pollfd& q : ready) {
    if (q.revents == 0) continue;
    // Looked up again: an earlier handler may have dropped this descriptor.
    const Entry* found = Find(q.fd);
    if (!found) continue;
    const Entry e = *found;
    if (e.Client) {
      if (e.Client->PollReady(e.Fd, q.revents)) input = true;
    } else if (e.Handler) {
      if (e.Handler(e.Context, q.revents)) input = true;
    } else if (q.revents & POLLIN) {
      input = true;
    } else if (q.revents & (POLLHUP | POLLERR | POLLNVAL)) {
      // Hung up or closed: it brings no more input, and polling it again would return at
      // once for ever.
      Unwatch(q.fd);
    }
  }
  if (input) memoryGivenBack_ = false;
  return input;
}

void Poller::GiveBackFreedMemory() {
  // A whole tick with nothing to do: the door waits for its caller. What the last burst of
  // work freed (display blocks, the screens of a window, a message's lines) stays in the
  // heap as dirty pages of this process until the allocator gives it back, and a node's
  // door mostly waits. Once per wait for input, so an idle door does not walk its heap
  // every tick.
  if (memoryGivenBack_) return;
  memoryGivenBack_ = true;
#if defined(__GLIBC__)
  ::malloc_trim(0);
#endif
}

void Poller::Delay(int ms) {
  SendGathered();
  clock_->Delay(ms);
}

}  // namespace quiv::platform
