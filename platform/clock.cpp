#include "platform/clock.h"

#include <sys/time.h>

#include <cerrno>
#include <ctime>

namespace quiv::platform {

std::uint32_t TicksFromTimeOfDay(int hour, int minute, int second, int hundredths) {
  const std::uint64_t centis =
      ((static_cast<std::uint64_t>(hour) * 60 + minute) * 60 + second) * 100 + hundredths;
  return static_cast<std::uint32_t>(centis * 1193180 / 65536 / 100);
}

DateTime Now() {
  timeval tv{};
  gettimeofday(&tv, nullptr);
  // The kit asks for the time after every piece of output (the watchdog's ticks), and
  // localtime is most of that cost: the broken-down time is worked out once a second.
  thread_local std::time_t last = -1;
  thread_local std::tm tm{};
  const std::time_t t = tv.tv_sec;
  if (t != last) {
    localtime_r(&t, &tm);
    last = t;
  }
  DateTime d;
  d.Year = tm.tm_year + 1900;
  d.Month = tm.tm_mon + 1;
  d.Day = tm.tm_mday;
  d.DayOfWeek = tm.tm_wday;
  d.Hour = tm.tm_hour;
  d.Minute = tm.tm_min;
  d.Second = tm.tm_sec;
  d.Hundredths = static_cast<int>(tv.tv_usec / 10000);
  return d;
}

std::int64_t MonotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

std::uint32_t BiosTicks() {
  const DateTime d = Now();
  return TicksFromTimeOfDay(d.Hour, d.Minute, d.Second, d.Hundredths);
}

std::int64_t SystemClock::ReadMs() { return MonotonicMs(); }

std::uint32_t SystemClock::Ticks() {
  constexpr std::int64_t kAnchorMs = 1000;
  constexpr std::uint64_t kDayMs = 24ull * 60 * 60 * 1000;
  const std::int64_t now = NowMs();
  const bool anchored = anchorMs_ >= 0 && now >= anchorMs_ && now - anchorMs_ < kAnchorMs;
  if (!anchored) {
    const DateTime d = platform::Now();
    anchorDayMs_ = (((static_cast<std::uint64_t>(d.Hour) * 60 + d.Minute) * 60 + d.Second) * 100 + d.Hundredths) * 10;
    anchorMs_ = now;
  }
  const std::uint64_t dayMs = (anchorDayMs_ + static_cast<std::uint64_t>(now - anchorMs_)) % kDayMs;
  auto ticks = static_cast<std::uint32_t>(dayMs * 1193180 / 65536 / 1000);
  // A fresh reading of the time of day a little behind the count of the monotonic clock
  // does not step back: a step back means midnight to the watchdog.
  if (!anchored && ticks < lastTicks_ && lastTicks_ - ticks < 19) ticks = lastTicks_;
  lastTicks_ = ticks;
  return ticks;
}
DateTime SystemClock::Now() { return platform::Now(); }

int SystemClock::Poll(pollfd* fds, std::size_t count, int timeoutMs) {
  // A signal cuts the wait short, an ending one also when it came just before the wait;
  // the caller's loop looks at its flags and waits again.
  const int n = PollEndingOnce(fds, static_cast<nfds_t>(count), timeoutMs, endsSeen_);
  return n < 0 && errno == EINTR ? 0 : n;
}

}  // namespace quiv::platform
