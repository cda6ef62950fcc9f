// The input poll runs after every piece of output and on every wait, so its usual path must
// be cheap: a watchdog pass, the key poll with nothing waiting, and the caller's decoder.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "kit/core/door_state.h"
#include "kit/input/key_decoder.h"
#include "kit/input/key_input.h"
#include "kit/input/watchdog.h"
#include "platform/console.h"
#include "platform/fossil_driver.h"

namespace {

using namespace quiv;

// A connected line with nothing to read, answering from memory as the real link does.
class QuietLink final : public platform::FossilDriver {
 public:
  std::uint16_t Init() override { return platform::kFossilSignature; }
  void Deinit() override {}
  std::uint16_t Status() override { return LastStatus(); }
  std::uint16_t LastStatus() override { return platform::kStatusCarrier | platform::kStatusOutputEmpty; }
  void Transmit(std::uint8_t) override {}
  std::uint8_t Receive() override { return 0; }
  void SetDtr(bool) override {}
  void PurgeOutput() override {}
  void Break(bool) override {}
  void WaitOutputDrained() override {}
};

struct RemoteCall {
  RemoteCall() {
    console = platform::Console::Headless();
    s.Edges.Console = console.get();
    s.Mode.DoorOpen = true;
    s.Link.Fossil = std::make_unique<QuietLink>();
    s.Link.Port = 0;
    SetWord(s.Records.ExitInfo.Bytes, exitinfo::TimeLimit, 60);
    SetStatusPage(s.Records, 1);
  }
  DoorState s;
  std::unique_ptr<platform::Console> console;
};

void BM_WatchdogPassGivenTicks(benchmark::State& state) {
  RemoteCall call;
  std::uint32_t now = 1000;
  DoorState& s = call.s;
  for (auto _ : state) Watchdog(s.OwnKeys, now += (now & 1));  // about half a tick per pass
}
BENCHMARK(BM_WatchdogPassGivenTicks);

void BM_WatchdogPassPlatformClock(benchmark::State& state) {
  RemoteCall call;
  call.s.Watch.ClockFrozen = true;  // a long run must not count the caller's minutes away
  for (auto _ : state) Watchdog(call.s.OwnKeys);
}
BENCHMARK(BM_WatchdogPassPlatformClock);

void BM_KeyAvailableNothingWaiting(benchmark::State& state) {
  RemoteCall call;
  call.s.Watch.ClockFrozen = true;
  for (auto _ : state) benchmark::DoNotOptimize(KeyAvailable(call.s.OwnKeys));
}
BENCHMARK(BM_KeyAvailableNothingWaiting);

void BM_DecodeCallerTyping(benchmark::State& state) {
  std::string typed;
  while (typed.size() < 64 * 1024) typed += "Hello, sysop!\r\x1B[A\x1B[D\x08\x7F\x16\x1Bx";
  std::string out;
  for (auto _ : state) {
    KeyDecoder d;
    out.clear();
    for (char c : typed) d.Feed(static_cast<std::uint8_t>(c), out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * typed.size()));
}
BENCHMARK(BM_DecodeCallerTyping);

}  // namespace
