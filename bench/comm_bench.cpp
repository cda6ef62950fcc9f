// The caller link's throughput: 1 MB of coloured text to a telnet caller on a loopback TCP
// socket, through the kit's port layer in write-statement pieces with the input poll the
// output channel makes after each one, against the physical limit of one write() per
// 16 KiB of the same bytes. A thread plays the caller and reads everything.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <string>
#include <thread>

#include "kit/comm/fossil.h"
#include "kit/core/door_state.h"
#include "platform/fossil_link.h"

namespace {

using namespace quiv;

constexpr std::size_t kStreamSize = 1 << 20;
constexpr std::size_t kPiece = 128;  // the output channel hands text on in pieces of 128

std::string ColouredText() {
  std::string text;
  for (int i = 0; text.size() < kStreamSize; ++i)
    text += "\x1B[1;3" + std::to_string(i % 8) + "m" + "The quick brown fox jumps over line " +
            std::to_string(i) + "\x1B[0;37m and the lazy dog, \x1B[44mon blue\x1B[40m.\r\n";
  text.resize(kStreamSize);
  return text;
}

// A connected loopback pair; the caller's side is read to the end by a thread.
struct Loopback {
  Loopback() {
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(listener, 1);
    socklen_t len = sizeof a;
    getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
    caller = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    connect(caller, reinterpret_cast<sockaddr*>(&a), sizeof a);
    door = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    close(listener);
    reader = std::thread([this] {
      char buf[65536];
      for (;;) {
        const ssize_t n = recv(caller, buf, sizeof buf, 0);
        if (n <= 0) return;
        received += static_cast<std::size_t>(n);
      }
    });
  }
  ~Loopback() {
    if (door >= 0) shutdown(door, SHUT_RDWR);
    reader.join();
    close(caller);
    if (door >= 0) close(door);
  }
  void WaitFor(std::size_t total) const {
    while (received.load() < total) std::this_thread::yield();
  }
  int door = -1;
  int caller = -1;
  std::atomic<std::size_t> received{0};
  std::thread reader;
};

void BM_PortLayerToTelnetCaller(benchmark::State& state) {
  const std::string text = ColouredText();
  const bool poll = state.range(0) != 0;
  Loopback net;
  DoorState s;
  const int fd = net.door;
  net.door = -1;  // the link owns it now
  s.Edges.FossilFactory = [fd, &s](std::uint16_t) {
    return std::make_unique<platform::FossilLink>([fd](platform::WaitNotice*) {
      platform::LinkEnds e;
      e.Kind = platform::LinkKind::Socket;
      e.InFd = e.OutFd = fd;
      e.OwnsFds = true;
      e.Telnet = true;
      e.Role = platform::TelnetRole::Answer;
      return std::optional<platform::LinkEnds>(std::move(e));
    }, s.Edges.Poller);
  };
  SetFossilPort(s.Link, 0);
  InitFossil(s.Link, s.Mode, s.Edges);
  std::size_t total = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i < text.size(); i += kPiece) {
      SendRemoteString(s.Mode, s.Link, std::string_view(text).substr(i, kPiece));
      if (poll) {  // KeyAvailable after every write: the watchdog's carrier and the modem
        benchmark::DoNotOptimize(CarrierPresent(s.Link));
        benchmark::DoNotOptimize(RemoteCharReady(s.Mode, s.Link));
      }
    }
    WaitOutputDrained(s.Link);
    total += text.size();
    net.WaitFor(total);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(total));
}
BENCHMARK(BM_PortLayerToTelnetCaller)->Arg(1)->Arg(0)->ArgName("poll")->UseRealTime();

void BM_OneWritePer16KiB(benchmark::State& state) {
  const std::string text = ColouredText();
  Loopback net;
  std::size_t total = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i < text.size();) {
      const ssize_t n = write(net.door, text.data() + i, std::min<std::size_t>(16384, text.size() - i));
      if (n <= 0) break;
      i += static_cast<std::size_t>(n);
    }
    total += text.size();
    net.WaitFor(total);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(total));
}
BENCHMARK(BM_OneWritePer16KiB)->UseRealTime();

}  // namespace
