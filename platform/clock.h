// The PC's clock as the kit expects it: BIOS timer ticks since local midnight and the local
// date and time, plus the monotonic milliseconds of timeouts. Clock is the one object a door
// reads time from and sleeps through; SystemClock reads the C library's clock calls only, so
// a time-faking preload works, and tests put a clock in whose waits never sleep.
#pragma once

#include <poll.h>

#include <cstddef>
#include <cstdint>

#include "platform/signals.h"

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
  // Each reading is kept for the rest of the door's turn (LastMs).
  std::int64_t NowMs() { return lastMs_ = ReadMs(); }
  // The last reading, without reading the clock: what a turn (an input poll, a pump of the
  // link) read, passed on to the parts that run in it (the link's gathering).
  std::int64_t LastMs() const { return lastMs_; }
  // Seconds since local midnight x 1193180 / 65536. SystemClock's reading is a NowMs one.
  virtual std::uint32_t Ticks() = 0;
  virtual DateTime Now() = 0;
  // poll(2): the only place a door sleeps. A fake looks without waiting and moves its time.
  virtual int Poll(pollfd* fds, std::size_t count, int timeoutMs) = 0;
  // A fixed pause of about ms milliseconds, without spinning.
  void Delay(int ms) {
    if (ms > 0) Poll(nullptr, 0, ms);
  }

 protected:
  virtual std::int64_t ReadMs() = 0;

 private:
  std::int64_t lastMs_ = 0;
};

// The ticks follow the monotonic clock, read once for both; the local time of day they
// count from is read again once a second (and whenever the monotonic time went back).
class SystemClock final : public Clock {
 public:
  std::uint32_t Ticks() override;
  DateTime Now() override;
  int Poll(pollfd* fds, std::size_t count, int timeoutMs) override;

 protected:
  std::int64_t ReadMs() override;

 private:
  std::int64_t anchorMs_ = -1;     // when the time of day was last read
  std::uint64_t anchorDayMs_ = 0;  // the milliseconds since local midnight then
  std::uint32_t lastTicks_ = 0;
  EndsSeen endsSeen_;
};

// The system's clock read directly, for the few places that have no door (tools, tests).
std::uint32_t BiosTicks();
DateTime Now();
std::int64_t MonotonicMs();
// Ticks for a given time of day (pure; BiosTicks is this applied to Now()).
std::uint32_t TicksFromTimeOfDay(int hour, int minute, int second, int hundredths);

}  // namespace quiv::platform
