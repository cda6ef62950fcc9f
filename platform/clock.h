// The PC's clock as the kit expects it: BIOS timer ticks since local midnight and the local
// date and time, plus the monotonic milliseconds of timeouts. Clock is the one object a door
// reads time from and sleeps through; SystemClock reads the C library's clock calls only, so
// a time-faking preload works, and tests put a clock in whose waits never sleep.
#pragma once

#include <poll.h>

#include <cstddef>
#include <cstdint>

namespace quiv::platform {

inline constexpr std::uint32_t kTicksPerDay = 1573040;  // 0 .. 1573039, then back to 0

struct DateTime {
  int Year = 0;       // full year, e.g. 2026
  int Month = 0;      // 1-12
  int Day = 0;        // 1-31
  int DayOfWeek = 0;  // 0 = Sunday
  int Hour = 0;
  int Minute = 0;
  int Second = 0;
  int Hundredths = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds from an arbitrary start, never going back (rate limits, key timeouts).
  virtual std::int64_t NowMs() = 0;
  // Seconds since local midnight x 1193180 / 65536.
  virtual std::uint32_t Ticks() = 0;
  virtual DateTime Now() = 0;
  // poll(2): the only place a door sleeps. A fake looks without waiting and moves its time.
  virtual int Poll(pollfd* fds, std::size_t count, int timeoutMs) = 0;
  // A fixed pause of about ms milliseconds, without spinning.
  void Delay(int ms) {
    if (ms > 0) Poll(nullptr, 0, ms);
  }
};

class SystemClock final : public Clock {
 public:
  std::int64_t NowMs() override;
  std::uint32_t Ticks() override;
  DateTime Now() override;
  int Poll(pollfd* fds, std::size_t count, int timeoutMs) override;
};

// The system's clock read directly, for the few places that have no door (tools, tests).
std::uint32_t BiosTicks();
DateTime Now();
std::int64_t MonotonicMs();
// Ticks for a given time of day (pure; BiosTicks is this applied to Now()).
std::uint32_t TicksFromTimeOfDay(int hour, int minute, int second, int hundredths);

}  // namespace quiv::platform
