#include "platform/clock.h"

#include <gtest/gtest.h>

namespace quiv::platform {
namespace {

TEST(Clock, TicksCountLikeTheBios) {
  struct Row {
    const char* Name;
    int H, M, S, C;
    std::uint32_t Want;
  };
  // Parts of a tick are cut off: 23:59:59.99 lies about 0.18 tick before kTicksPerDay and must not
  // round up to it.
  const Row rows[] = {
      {"midnight", 0, 0, 0, 0, 0},
      {"one second", 0, 0, 1, 0, 18},
      {"one minute", 0, 1, 0, 0, 1092},
      {"one hour", 1, 0, 0, 0, 65543},
      {"noon", 12, 0, 0, 0, 786520},
      {"last moment of the day", 23, 59, 59, 99, kTicksPerDay - 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(TicksFromTimeOfDay(row.H, row.M, row.S, row.C), row.Want);
  }
}

TEST(Clock, NowAndTicksAgree) {
  const DateTime d = Now();
  const std::uint32_t t = BiosTicks();
  EXPECT_LT(t, kTicksPerDay);
  EXPECT_GE(d.Month, 1);
  EXPECT_LE(d.Month, 12);
  // Within a second of each other, unless midnight passed in between.
  const std::uint32_t fromNow = TicksFromTimeOfDay(d.Hour, d.Minute, d.Second, d.Hundredths);
  // d was read before t, so t is normally the later. Past midnight t is near 0 and the unsigned
  // difference wraps to a huge number, which the second half lets through.
  EXPECT_TRUE(t - fromNow <= 19 || fromNow > t + kTicksPerDay / 2);
  const std::int64_t a = MonotonicMs();
  EXPECT_GE(MonotonicMs(), a);
}

// The system clock's ticks come from its monotonic reading (one reading for a turn's ticks
// and milliseconds), counted from the time of day: they agree with the BIOS-style count and
// never step back between two readings, which the watchdog would take for midnight.
TEST(Clock, SystemTicksFollowTheTimeOfDayFromOneReading) {
  SystemClock clock;
  const std::uint32_t bios = BiosTicks();
  std::uint32_t last = clock.Ticks();
  const std::int64_t read = clock.LastMs();
  EXPECT_GT(read, 0) << "the ticks' reading is the milliseconds' too";
  EXPECT_TRUE(last - bios <= 19 || bios > last + kTicksPerDay / 2);
  for (int i = 0; i < 2000; ++i) {
    const std::uint32_t t = clock.Ticks();
    EXPECT_TRUE(t >= last || last - t > kTicksPerDay / 2) << last << " then " << t;
    last = t;
  }
}

}  // namespace
}  // namespace quiv::platform
