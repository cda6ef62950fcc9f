// Poller: the set of descriptors a door's waits watch, and the wait itself. Every wait of
// the door ends in Wait: first each client sends what it has gathered, then one poll() on
// the whole set (through the Clock, so a fake clock never sleeps), then the ready
// descriptors' owners take what came. It holds no descriptors of its own.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/clock.h"

namespace quiv::platform {

inline constexpr int kTickMs = 55;

// The owner of watched descriptors (the caller's link).
class PollClient {
 public:
  virtual ~PollClient() = default;
  // The events to wait for on fd now; 0 leaves it out of this wait.
  virtual short PollEvents(int fd) = 0;
  // fd is ready or hung up: take what came. True when it brought input for the door.
  virtual bool PollReady(int fd, short revents) = 0;
  // Before the wait sleeps: what was gathered goes out now.
  virtual void BeforeWait() {}
  // The longest this wait may sleep: a client whose progress no event shows (a serial
  // line's own queue draining) looks again sooner than a tick.
  virtual int WaitLimitMs() { return kTickMs; }
};

// A plain readable descriptor's owner: must read or unwatch it (a descriptor that stays
// readable would end every wait), and says whether it brought input. revents is what the
// poll found (POLLHUP: hung up, which a read may not tell).
using ReadyHandler = bool (*)(void* context, short revents);

class Poller {
 public:
  explicit Poller(Clock& clock) : clock_(&clock) {}
  Poller(const Poller&) = delete;
  Poller& operator=(const Poller&) = delete;

  Clock& GetClock() const { return *clock_; }
  void UseClock(Clock& clock) { clock_ = &clock; }

  void Watch(int fd, PollClient& client);
  void Watch(int fd, ReadyHandler handler, void* context);
  // Readable means input; hung up, it is dropped from the set (its owner sees the end on
  // its next read).
  void Watch(int fd);
  void Unwatch(int fd);
  bool Watching(int fd) const;

  // Waits until input arrives or timeoutMs passes (capped at one tick). True on input. The
  // first whole tick that runs out after input gives the heap's freed pages back.
  bool Wait(int timeoutMs = kTickMs);
  // A fixed pause: gathered output goes first, then a sleep that input does not cut short
  // (a side left unread on purpose stays readable).
  void Delay(int ms);

 private:
  struct Entry {
    int Fd;
    PollClient* Client;
    ReadyHandler Handler;
    void* Context;
  };
  const Entry* Find(int fd) const;
  void SendGathered();
  void GiveBackFreedMemory();

  Clock* clock_;
  std::vector<Entry> entries_;
  std::vector<pollfd> fds_;  // kept between waits: no allocation per wait
  bool memoryGivenBack_ = false;  // since the last input
};

}  // namespace quiv::platform
