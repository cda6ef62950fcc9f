// DoorWrite into the local console: characters per second through the whole road of a
// character (avatar capture, filter, local ANSI interpreter, cell screen, redraw) for plain
// text and for text full of backtick colour codes; headless and drawing on a pty.
#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "bench/drained_pty.h"
#include "kit/core/door_state.h"
#include "kit/term/door_output.h"
#include "platform/console.h"

namespace {

// Real time, but the BIOS count stands still so that no watchdog minute interferes.
struct StillTicks final : quiv::platform::Clock {
  std::int64_t ReadMs() override { return real.NowMs(); }
  std::uint32_t Ticks() override {
    NowMs();  // one reading per turn, as the system's clock makes
    return 1000;
  }
  quiv::platform::DateTime Now() override { return real.Now(); }
  int Poll(pollfd* fds, std::size_t count, int timeoutMs) override { return real.Poll(fds, count, timeoutMs); }
  quiv::platform::SystemClock real;
};

struct LocalCall {
  template <typename MakeConsole>
  explicit LocalCall(MakeConsole make) {
    s.Edges.UseClock(clock);
    console = make(s.Edges.Poller);
    s.Edges.Console = console.get();
    s.Mode.DoorOpen = true;
    s.Mode.LocalMode = true;
    s.Watch.ClockFrozen = true;
    quiv::SetWord(s.Records.ExitInfo.Bytes, quiv::exitinfo::TimeLimit, 1000);
    quiv::InstallDoorOutput(s.Channels);
  }
  StillTicks clock;
  quiv::DoorState s;
  std::unique_ptr<quiv::platform::Console> console;
};

std::string PlainLine() {
  std::string line;
  while (line.size() < 78) line += "The quick brown fox jumps over the lazy dog. ";
  return line.substr(0, 78);
}

std::string ColourLine() {
  // A colour change every few characters, as in an ANSI-art-like menu.
  std::string line;
  for (int i = 0; line.size() < 200; ++i)
    line += "`F" + std::to_string(i % 16) + ":ab`B" + std::to_string(i % 8) + ":cd";
  return line;
}

void Run(benchmark::State& state, LocalCall& call, const std::string& line) {
  for (auto _ : state) quiv::WriteLn(call.s.Channels, line);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(line.size() + 2));
  state.counters["chars/s"] = benchmark::Counter(static_cast<double>(state.items_processed()),
                                                 benchmark::Counter::kIsRate);
}

void BM_DoorWritePlainHeadless(benchmark::State& state) {
  LocalCall call([](quiv::platform::Poller&) { return quiv::platform::Console::Headless(); });
  Run(state, call, PlainLine());
}
void BM_DoorWriteColourCodesHeadless(benchmark::State& state) {
  LocalCall call([](quiv::platform::Poller&) { return quiv::platform::Console::Headless(); });
  Run(state, call, ColourLine());
}
void BM_DoorWritePlainOnPty(benchmark::State& state) {
  DrainedPty pty;
  LocalCall call(
      [&](quiv::platform::Poller& p) { return quiv::platform::Console::OnTerminal(pty.slave, pty.slave, false, p); });
  Run(state, call, PlainLine());
  call.console->Restore();
}
void BM_DoorWriteColourCodesOnPty(benchmark::State& state) {
  DrainedPty pty;
  LocalCall call(
      [&](quiv::platform::Poller& p) { return quiv::platform::Console::OnTerminal(pty.slave, pty.slave, false, p); });
  Run(state, call, ColourLine());
  call.console->Restore();
}

BENCHMARK(BM_DoorWritePlainHeadless);
BENCHMARK(BM_DoorWriteColourCodesHeadless);
BENCHMARK(BM_DoorWritePlainOnPty);
BENCHMARK(BM_DoorWriteColourCodesOnPty);

}  // namespace
