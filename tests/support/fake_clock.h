// The one fake clock of the tests: time moves only when the test moves it or a wait
// waits. Poll never sleeps: it looks once, and when nothing is ready the clock jumps by
// the timeout. OnPoll plays the other side between looks. Every reading of the ticks may
// move them on by TickStep (and OnTickReading run), every reading of the milliseconds by
// MsStep: a door that only reads the clock still sees time pass.
#pragma once

#include <poll.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/clock.h"

namespace quiv::testing {

class FakeClock final : public platform::Clock {
 public:
  std::int64_t Ms = 0;
  std::int64_t MsStep = 0;
  std::uint32_t TickCount = 1000;  // what the next reading gives
  std::uint32_t TickStep = 0;
  int TickReadings = 0;
  std::function<void()> OnTickReading;
  platform::DateTime Date{2026, 3, 14, 6, 12, 30, 45, 0};
  int Polls = 0;
  std::function<void()> OnPoll;
  // What each wait watched and how long it would have slept, while Record is set.
  struct Seen {
    std::vector<pollfd> Fds;
    int TimeoutMs;
  };
  bool Record = false;
  std::vector<Seen> Waits;

  int MsReadings = 0;
  std::int64_t ReadMs() override {
    ++MsReadings;
    const std::int64_t now = Ms;
    Ms += MsStep;
    return now;
  }
  std::uint32_t Ticks() override {
    const std::uint32_t now = TickCount % platform::kTicksPerDay;
    TickCount = now + TickStep;
    ++TickReadings;
    if (OnTickReading) OnTickReading();
    return now;
  }
  platform::DateTime Now() override { return Date; }
  int Poll(pollfd* fds, std::size_t count, int timeoutMs) override {
    ++Polls;
    if (Record) Waits.push_back({std::vector<pollfd>(fds, fds + count), timeoutMs});
    if (OnPoll) OnPoll();
    const int r = count > 0 ? ::poll(fds, static_cast<nfds_t>(count), 0) : 0;
    if (r == 0 && timeoutMs > 0) Ms += timeoutMs;
    return r;
  }
};

}  // namespace quiv::testing
