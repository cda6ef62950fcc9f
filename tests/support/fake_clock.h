// The one fake clock of the tests: time moves only when the test moves it or a wait
// waits. Poll never sleeps: it looks once, and when nothing is ready the clock jumps by
// the timeout. OnPoll plays the other side between looks.
#pragma once

#include <poll.h>

#include <cstdint>
#include <functional>

#include "platform/clock.h"

namespace quiv::testing {

class FakeClock final : public platform::Clock {
 public:
  std::int64_t Ms = 0;
  std::uint32_t TickCount = 1000;
  platform::DateTime Date{2026, 3, 14, 6, 12, 30, 45, 0};
  int Polls = 0;
  std::function<void()> OnPoll;

  std::int64_t NowMs() override { return Ms; }
  std::uint32_t Ticks() override { return TickCount; }
  platform::DateTime Now() override { return Date; }
  int Poll(pollfd* fds, std::size_t count, int timeoutMs) override {
    ++Polls;
    if (OnPoll) OnPoll();
    const int r = count > 0 ? ::poll(fds, static_cast<nfds_t>(count), 0) : 0;
    if (r == 0 && timeoutMs > 0) Ms += timeoutMs;
    return r;
  }
};

}  // namespace quiv::testing
