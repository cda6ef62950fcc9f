// The text road's cost: FilterChar alone over real ANSI art and over text full of codes,
// and DisplayFile of a 100 KB ANSI file to a telnet caller on a loopback socket, beside
// the raw loopback rate for the same bytes; the same display with a sysop monitor attached
// to the door's screen (frames decoded on another thread, as quivtool does in its process).
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <memory>
#include <thread>

#include "bench/drained_pty.h"
#include "bench/display_art.h"
#include "kit/comm/fossil.h"
#include "kit/core/door_state.h"
#include "kit/term/door_output.h"
#include "kit/text/display_file.h"
#include "kit/text/door_text_sink.h"
#include "kit/text/text_filter.h"
#include "platform/console.h"
#include "platform/fossil_driver.h"
#include "platform/poller.h"
#include "platform/monitored_console.h"

namespace {

namespace fs = std::filesystem;

// About 100 KB of ANSI art unless told (bench/display_art.h).
std::string AnsiStream(std::size_t size = 100 * 1024) {
  return quiv::bench::DisplayArt(size, QUIV_CORPUS_DIR);
}

std::string CodedText() {
  std::string line = "`F14:Hello \x06" "A, `F7:it is `B1:\x0B" "I`B0: on node \x0BW ``.`E:\r\n";
  std::string out;
  while (out.size() < 64 * 1024) out += line;
  return out;
}

void FilterAll(benchmark::State& state, const std::string& text) {
  quiv::DoorState s;
  s.Mode.Terminal.Ansi = true;
  // The filter as the door's road holds it: over the door's text sink.
  quiv::DoorTextSink sink(quiv::RoadParts{s.Mode, s.Records, s.Link, s.Term, s.Channels, s.Edges}, s.OwnTextActions,
                          s.Language, s.Paths);
  quiv::TextFilter filter(s.Filter, s.Display, s.Mode, s.Records, s.Edges.CurrentAttr, s.Term.Mirror, sink);
  for (auto _ : state) {
    std::size_t produced = 0;
    for (char c : text) produced += filter.Char(static_cast<std::uint8_t>(c)).size();
    benchmark::DoNotOptimize(produced);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_FilterCharAnsiArt(benchmark::State& state) { FilterAll(state, AnsiStream()); }
BENCHMARK(BM_FilterCharAnsiArt)->Unit(benchmark::kMillisecond);

void BM_FilterCharCodedText(benchmark::State& state) { FilterAll(state, CodedText()); }
BENCHMARK(BM_FilterCharCodedText)->Unit(benchmark::kMillisecond);

// A connected loopback pair: the door's end and the caller's end, whose bytes a thread
// drains and counts.
struct Loopback {
  int Door = -1;
  int Caller = -1;
  std::atomic<std::uint64_t> Received{0};
  std::atomic<bool> Stop{false};
  std::thread Reader;

  Loopback() {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listener, 1) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len) != 0)
      std::abort();
    Caller = socket(AF_INET, SOCK_STREAM, 0);
    if (connect(Caller, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) std::abort();
    Door = accept(listener, nullptr, nullptr);
    close(listener);
    Reader = std::thread([this] {
      char buf[65536];
      while (!Stop) {
        const ssize_t n = recv(Caller, buf, sizeof buf, 0);
        if (n <= 0) break;
        Received += static_cast<std::uint64_t>(n);
      }
    });
  }
  ~Loopback() {
    Stop = true;
    shutdown(Caller, SHUT_RDWR);
    Reader.join();
    close(Caller);
    if (Door >= 0) close(Door);
  }
  void WaitFor(std::uint64_t total) {
    while (Received < total) std::this_thread::yield();
  }
};

// A monitor on the door's screen: attached, its frames read and decoded as they come.
struct Monitor {
  fs::path Dir;
  std::unique_ptr<quiv::platform::Console> Local = quiv::platform::Console::Headless();
  std::unique_ptr<quiv::platform::MonitoredConsole> Console;
  int Fd = -1;
  std::atomic<std::uint64_t> Frames{0};
  std::thread Reader;

  explicit Monitor(quiv::platform::Poller& poller) {
    char tmpl[] = "/tmp/quiv-bench-monitor-XXXXXX";
    if (!mkdtemp(tmpl)) std::abort();
    Dir = tmpl;
    const std::string path = (Dir / "node1.sock").string();
    std::string error;
    auto server = quiv::platform::MonitorServer::Open(path, 1, poller, error);
    if (!server) std::abort();
    Console = std::make_unique<quiv::platform::MonitoredConsole>(*Local, std::move(server));
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    path.copy(addr.sun_path, sizeof addr.sun_path - 1);
    Fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (connect(Fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        write(Fd, &quiv::platform::kMonitorHelloAttach, 1) != 1)
      std::abort();
    while (!Console->Server().Attached()) poller.Wait(5);
    for (char c = 0; c != '\n';)  // the door's "OK node 1" line
      if (read(Fd, &c, 1) != 1) std::abort();
    Reader = std::thread([this] {
      quiv::platform::MonitorFrameDecoder decoder;
      std::uint8_t buf[65536];
      for (;;) {
        const ssize_t n = recv(Fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        decoder.Feed({buf, static_cast<std::size_t>(n)});
        Frames += static_cast<std::uint64_t>(decoder.TakeFrames());
      }
    });
  }
  ~Monitor() {
    shutdown(Fd, SHUT_RDWR);
    Reader.join();
    close(Fd);
    Console.reset();
    fs::remove_all(Dir);
  }
};

// Shows the art file to an ANSI caller on the loopback link, once per iteration, until each
// copy has been delivered (not just queued: FFh bytes are doubled on the wire). The link's
// descriptor passes to the driver, which closes it.
void DisplayLoop(benchmark::State& state, Loopback& link, quiv::DoorState& s, quiv::platform::Console* console,
                 const fs::path& file, std::size_t bytes) {
  setenv("QUIV_COM1", ("fd:" + std::to_string(link.Door)).c_str(), 1);
  {
    s.Edges.Console = console;
    s.Link.Port = 0;
    quiv::InitFossil(s.Link, s.Mode, s.Edges);
    quiv::InstallDoorOutput(s.Channels);
    s.Mode.Terminal.Ansi = true;
    for (auto _ : state) {
      const std::uint64_t before = link.Received;
      if (quiv::DisplayFile(s.Display, s.Keys, s.Mode, s.Paths, s.Records, s.Edges.CurrentAttr, file.string(), "", 0) !=
          quiv::kDisplayShown)
        std::abort();
      link.WaitFor(before + bytes);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    quiv::RestoreStandardChannels(s.Channels);
    s.Link.Fossil.reset();
  }
  link.Door = -1;
}

void DisplayToLoopback(benchmark::State& state, quiv::DoorState& s, Monitor* monitor) {
  const std::string art = AnsiStream(static_cast<std::size_t>(state.range(0)));
  const fs::path file = fs::temp_directory_path() / "quiv-bench-display.ans";
  std::ofstream(file, std::ios::binary) << art;
  Loopback link;
  DisplayLoop(state, link, s, monitor ? monitor->Console.get() : nullptr, file, art.size());
  fs::remove(file);
  if (monitor) state.counters["monitor frames"] = static_cast<double>(monitor->Frames);
}

void BM_DisplayFileToLoopbackTelnet(benchmark::State& state) {
  quiv::DoorState s;
  DisplayToLoopback(state, s, nullptr);
}
BENCHMARK(BM_DisplayFileToLoopbackTelnet)->Arg(100 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DisplayFileToLoopbackTelnetMonitored(benchmark::State& state) {
  quiv::DoorState s;
  Monitor monitor(s.Edges.Poller);
  DisplayToLoopback(state, s, &monitor);
}
BENCHMARK(BM_DisplayFileToLoopbackTelnetMonitored)
    ->Arg(100 << 10)
    ->Arg(1 << 20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The loopback limit: the art sent in pieces of piece bytes, each with its own send().
void RawLoopback(benchmark::State& state, const std::string& art, std::size_t piece) {
  Loopback link;
  for (auto _ : state) {
    const std::uint64_t before = link.Received;
    for (std::size_t at = 0; at < art.size(); at += piece) {
      for (std::size_t sent = 0, n = std::min(piece, art.size() - at); sent < n;) {
        const ssize_t put = send(link.Door, art.data() + at + sent, n - sent, 0);
        if (put <= 0) std::abort();
        sent += static_cast<std::size_t>(put);
      }
    }
    link.WaitFor(before + art.size());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * art.size()));
}

void BM_RawLoopback(benchmark::State& state) {
  const std::string art = AnsiStream();
  RawLoopback(state, art, art.size());
}
BENCHMARK(BM_RawLoopback)->Unit(benchmark::kMillisecond)->UseRealTime();

// As a driver that passed every 128-byte piece of the output channel straight on would.
void BM_RawLoopback128(benchmark::State& state) { RawLoopback(state, AnsiStream(1 << 20), 128); }
BENCHMARK(BM_RawLoopback128)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole road of a display: 1 MB of art through the filter and macros, AVATAR capture,
// the local ANSI interpreter on the sysop's screen and the driver's queue to a telnet
// caller who drains it; the sysop's console headless (0) or drawing on a pty (1).
void BM_DisplayArtWholeRoad(benchmark::State& state) {
  const std::string art = AnsiStream(1 << 20);
  const fs::path file = fs::temp_directory_path() / ("quiv-bench-road-" + std::to_string(getpid()) + ".ans");
  std::ofstream(file, std::ios::binary) << art;
  Loopback link;
  quiv::DoorState s;
  std::unique_ptr<DrainedPty> pty;
  std::unique_ptr<quiv::platform::Console> console;
  if (state.range(0) == 1) {
    pty = std::make_unique<DrainedPty>();
    console = quiv::platform::Console::OnTerminal(pty->slave, pty->slave, false, s.Edges.Poller);
  } else {
    console = quiv::platform::Console::Headless();
  }
  DisplayLoop(state, link, s, console.get(), file, art.size());
  console->Restore();
  fs::remove(file);
}
BENCHMARK(BM_DisplayArtWholeRoad)->Arg(0)->Arg(1)->ArgName("pty")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
