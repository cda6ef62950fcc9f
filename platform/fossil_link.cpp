#include "platform/fossil_link.h"

#include <fcntl.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/idle.h"
#include "platform/signals.h"

namespace quiv::platform {
namespace {
constexpr std::size_t kReadChunk = 4096;
constexpr int kWaitSliceMs = 1000;  // longest single poll() of a wait; the stall rule decides
constexpr int kDrainCheckMs = 10;   // the kernel's queue has no event: look again this often
constexpr std::uint8_t kIac = 0xFF;

// Drops what was taken from the front of a queue read from head on: all of it once it is
// used up, or its front once that is at least `enough` and half the queue. Bytes join both
// queues while they are being taken (telnet answers while output goes out, keys while the
// door takes them one at a time), so a queue may never run empty and would otherwise grow
// for the whole call.
void DropTaken(std::vector<std::uint8_t>& queue, std::size_t& head, std::size_t enough) {
  if (head == queue.size()) {
    queue.clear();
    head = 0;
  } else if (head >= enough && head >= queue.size() / 2) {
    queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(head));
    head = 0;
  }
}

// The signal layer owns SIGHUP and keeps the flag HangupSignalled reads.
void WatchHangupSignal() { InstallSignalHandlers(); }

void IgnoreBrokenPipe() {
  struct sigaction old {};
  sigaction(SIGPIPE, nullptr, &old);
  if (old.sa_handler == SIG_DFL) signal(SIGPIPE, SIG_IGN);
}

bool WouldBlock(int e) { return e == EAGAIN || e == EWOULDBLOCK || e == EINTR; }

// The first offset at or after `from` where a telnet command does not continue, scanning
// whole sequences from `begin`, which always starts one. Cutting there keeps the caller's
// decoder in step when the unsent rest of a purged queue is dropped.
std::size_t SafeCut(const std::vector<std::uint8_t>& w, std::size_t begin, std::size_t from) {
  std::size_t i = begin;
  while (i < from) {
    if (w[i] != kIac) {
      ++i;
      continue;
    }
    const std::uint8_t cmd = i + 1 < w.size() ? w[i + 1] : 0;
    i += (cmd >= 251 && cmd <= 254) ? 3 : 2;  // WILL/WONT/DO/DONT carry an option byte
  }
  return std::min(i, w.size());
}

class TtyLines final : public ModemLines {
 public:
  explicit TtyLines(int fd) : fd_(fd) {}
  bool Carrier() override {
    int bits = 0;
    if (ioctl(fd_, TIOCMGET, &bits) == 0) return (bits & TIOCM_CAR) != 0;
    // A line without modem control (a three-wire cable, a pty) never drops carrier here;
    // only a vanished device does.
    return errno == EINVAL || errno == ENOTTY;
  }
  void SetDtr(bool raise) override {
    int bit = TIOCM_DTR;
    ioctl(fd_, raise ? TIOCMBIS : TIOCMBIC, &bit);
  }
  void Break(bool on) override { ioctl(fd_, on ? TIOCSBRK : TIOCCBRK); }

 private:
  int fd_;
};
}  // namespace

std::unique_ptr<ModemLines> MakeTtyLines(int fd) { return std::make_unique<TtyLines>(fd); }

LinkClock RealLinkClock() {
  return LinkClock{
      [] {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return std::int64_t{ts.tv_sec} * 1000 + ts.tv_nsec / 1000000;
      },
      [](pollfd* fds, nfds_t n, int timeoutMs) { return ::poll(fds, n, timeoutMs); },
      1,
  };
}

FossilLink::FossilLink(LinkOpener opener, LinkClock clock)
    : opener_(std::move(opener)), clock_(std::move(clock)) {
  staged_.reserve(kTransmitSize);
}

FossilLink::~FossilLink() {
  if (watched_) UnwatchDescriptor(ends_.InFd);
  if (opened_ && reading_) LeaveMode();
  if (ends_.OwnsFds) {
    if (ends_.InFd >= 0) close(ends_.InFd);
    if (ends_.OutFd >= 0 && ends_.OutFd != ends_.InFd) close(ends_.OutFd);
  }
}

std::uint16_t FossilLink::Init() {
  if (!opened_) {
    if (!opener_) return 0;
    std::optional<LinkEnds> ends = opener_();
    if (!ends) return 0;
    ends_ = std::move(*ends);
    opened_ = true;
    carrier_ = true;
    stallMark_ = clock_.NowMs();
    IgnoreBrokenPipe();
    if (ends_.Kind == LinkKind::Socket) {
      // We gather output ourselves and send it at the end of each burst; the kernel holding
      // a burst's last small piece back until the caller acknowledges the one before (whose
      // acknowledgement the caller in turn delays) only makes every prompt and echo late.
      // Not a TCP socket (a socketpair from the host): the call fails, and nothing is lost.
      const int on = 1;
      setsockopt(ends_.OutFd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    if (ends_.HangupSignal) WatchHangupSignal();
    if (ends_.Telnet) {
      TelnetSink& sink = *this;
      telnet_ = std::make_unique<TelnetCodec>(sink, ends_.Role);
      telnet_->Start();
    }
  }
  if (!reading_) EnterMode();
  reading_ = true;
  CheckLines();
  Service();
  return kFossilSignature;
}

void FossilLink::Deinit() {
  if (!opened_ || !reading_) return;
  // An external program may write to the same line next; what we queued goes first.
  WaitOutput([this] { return Pending() == 0; }, false, true);
  reading_ = false;
  UpdateWatch();
  LeaveMode();
}

// Stdio and inherited terminals are shared with whoever runs us: they are non-blocking
// and raw only while the port is ours. Sockets need neither (send/recv take flags).
void FossilLink::EnterMode() {
  if (ends_.Kind == LinkKind::Socket) return;
  saved_.InFlags = fcntl(ends_.InFd, F_GETFL);
  saved_.OutFlags = fcntl(ends_.OutFd, F_GETFL);
  if (saved_.InFlags >= 0) fcntl(ends_.InFd, F_SETFL, saved_.InFlags | O_NONBLOCK);
  if (saved_.OutFlags >= 0 && ends_.OutFd != ends_.InFd)
    fcntl(ends_.OutFd, F_SETFL, saved_.OutFlags | O_NONBLOCK);
  termios t{};
  if (ends_.Kind == LinkKind::Stream && tcgetattr(ends_.InFd, &t) == 0) {
    saved_.Terminal = t;
    cfmakeraw(&t);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    tcsetattr(ends_.InFd, TCSANOW, &t);
  }
}

void FossilLink::LeaveMode() {
  if (ends_.Kind == LinkKind::Socket) return;
  if (saved_.InFlags >= 0) fcntl(ends_.InFd, F_SETFL, saved_.InFlags);
  if (saved_.OutFlags >= 0 && ends_.OutFd != ends_.InFd) fcntl(ends_.OutFd, F_SETFL, saved_.OutFlags);
  if (saved_.Terminal) tcsetattr(ends_.InFd, TCSANOW, &*saved_.Terminal);
  saved_ = SavedMode{};
}

void FossilLink::TelnetData(std::span<const std::uint8_t> data) {
  rx_.insert(rx_.end(), data.begin(), data.end());
}

void FossilLink::TelnetWire(std::span<const std::uint8_t> bytes) {
  wire_.insert(wire_.end(), bytes.begin(), bytes.end());
}

void FossilLink::StageToWire(bool lineEnd) {
  if (telnet_) {
    telnet_->Send(staged_);
    if (lineEnd) telnet_->Flush();
  } else {
    wire_.insert(wire_.end(), staged_.begin(), staged_.end());
  }
  staged_.clear();
}

// One non-blocking write of everything in flight. False when the line is gone.
bool FossilLink::WriteSome(bool lineEnd) {
  if (wireHead_ == wire_.size()) StageToWire(lineEnd);
  if (wireHead_ == wire_.size()) return true;
  const std::uint8_t* p = wire_.data() + wireHead_;
  const std::size_t n = wire_.size() - wireHead_;
  const ssize_t w = ends_.Kind == LinkKind::Socket
                        ? send(ends_.OutFd, p, n, MSG_DONTWAIT | MSG_NOSIGNAL)
                        : write(ends_.OutFd, p, n);
  if (w < 0) {
    if (WouldBlock(errno)) return true;
    LoseCarrier();
    return false;
  }
  wireHead_ += static_cast<std::size_t>(w);
  accepted_ += static_cast<std::uint64_t>(w);
  kernelEmpty_ = false;
  DropTaken(wire_, wireHead_, kTransmitSize);
  return true;
}

void FossilLink::ReadSome() {
  DropTaken(rx_, rxHead_, kReceiveSize);
  const std::size_t room = kReceiveSize - std::min(kReceiveSize, rx_.size() - rxHead_);
  if (room == 0 || Pending() >= kBacklogSize) return;
  std::uint8_t buf[kReadChunk];
  const std::size_t want = std::min(room, sizeof buf);
  const ssize_t r = ends_.Kind == LinkKind::Socket ? recv(ends_.InFd, buf, want, MSG_DONTWAIT)
                                                   : read(ends_.InFd, buf, want);
  if (r > 0) {
    const std::span<const std::uint8_t> got(buf, static_cast<std::size_t>(r));
    if (telnet_)
      telnet_->Feed(got);  // replies land in wire_, data in rx_
    else
      rx_.insert(rx_.end(), got.begin(), got.end());
    return;
  }
  if (r < 0 && WouldBlock(errno)) return;
  // End of stream or a hard error. A serial line reports its state through DCD instead.
  if (ends_.Kind != LinkKind::Serial) LoseCarrier();
}

void FossilLink::CheckLines() {
  if (!carrier_) return;
  if (ends_.Lines && !ends_.Lines->Carrier()) LoseCarrier();
  if (carrier_ && ends_.HangupSignal && HangupSignalled()) LoseCarrier();
}

void FossilLink::LoseCarrier() {
  carrier_ = false;
  staged_.clear();
  wire_.clear();
  wireHead_ = 0;
  kernelEmpty_ = true;
  UpdateWatch();
}

// The idle poll watches us only while a byte from the caller could be taken: a full
// receive queue, a full backlog or a dead line would wake it at once, every time.
void FossilLink::UpdateWatch() {
  const bool want = opened_ && reading_ && carrier_ && ends_.InFd >= 0 &&
                    rx_.size() - rxHead_ < kReceiveSize && Pending() < kBacklogSize;
  if (want == watched_) return;
  watched_ = want;
  if (want)
    WatchDescriptor(ends_.InFd, &FossilLink::OnReadable, this);
  else
    UnwatchDescriptor(ends_.InFd);
}

// The idle wait found the caller's side readable (or hung up): take it in now. The
// statement-paced looks may answer from the last one, but a wait that woke for input
// must not spin until that look is old enough to be repeated. It is a whole status look:
// the next one may answer from it, so it must also see whether our output is gone (a
// telnet caller's key comes with the acknowledgement of our last bytes, and a display's
// drain keeps the key that finds the output gone, but flushes one that comes before).
bool FossilLink::OnReadable(void* self) {
  auto* link = static_cast<FossilLink*>(self);
  const std::size_t before = link->rx_.size() - link->rxHead_;
  link->Service(true, false);
  if (link->carrier_) link->LookAtKernel();
  return link->rx_.size() - link->rxHead_ > before;
}

bool FossilLink::Service(bool lineEnd, bool mayCoalesce) {
  wroteInService_ = false;
  if (!opened_ || !carrier_) return true;
  // Released: the line is another program's until the next Init; only DCD is watched.
  if (!reading_) {
    CheckLines();
    return true;
  }
  const std::int64_t now = clock_.CoalesceMs > 0 ? clock_.NowMs() : 0;
  const bool recent = mayCoalesce && now - lastServiceMs_ < clock_.CoalesceMs;
  if (recent && !queuedSinceService_) return false;
  const std::uint64_t before = accepted_;
  if (!WriteSome(lineEnd)) return true;
  wroteInService_ = accepted_ != before;
  queuedSinceService_ = false;
  lastServiceMs_ = now;
  if (!(mayCoalesce && now - lastReadMs_ < clock_.CoalesceMs)) {
    lastReadMs_ = now;
    ReadSome();
  }
  CheckLines();
  UpdateWatch();
  return true;
}

std::size_t FossilLink::KernelQueued() {
  if (kernelEmpty_ || !carrier_) return 0;
  int n = 0;
  const unsigned long req = ends_.Kind == LinkKind::Socket ? SIOCOUTQ : TIOCOUTQ;
  // A pipe answers neither; what it holds is the reader's business.
  if (ioctl(ends_.OutFd, req, &n) != 0 || n <= 0) {
    kernelEmpty_ = true;
    return 0;
  }
  return static_cast<std::size_t>(n);
}

std::uint16_t FossilLink::Bits(bool askKernel) {
  if (!opened_) return 0;
  std::uint16_t bits = 0;
  if (carrier_) bits |= kStatusCarrier;
  if (rxHead_ < rx_.size()) bits |= kStatusInputReady;
  if (Pending() < kTransmitSize) bits |= kStatusOutputRoom;
  if (Pending() == 0 && (askKernel ? KernelQueued() == 0 : kernelEmpty_)) bits |= kStatusOutputEmpty;
  return bits;
}

std::uint16_t FossilLink::Status() {
  if (!Service(true, true) || !carrier_) return Bits(false);
  LookAtKernel();
  return Bits(false);
}

void FossilLink::LookAtKernel() {
  // Our own queue shows progress by what the kernel takes; once it is empty, the
  // kernel's queue shows it by what the caller takes.
  const std::size_t kernel = (Pending() > 0 || wroteInService_) ? markKernel_ : KernelQueued();
  WatchStall(kernel);
}

void FossilLink::WatchStall(std::size_t kernel) {
  const std::int64_t now = clock_.NowMs();
  if ((Pending() == 0 && kernel == 0) || accepted_ != markAccepted_ || kernel < markKernel_)
    stallMark_ = now;
  markAccepted_ = accepted_;
  markKernel_ = kernel;
  if (now - stallMark_ >= kStallMs) LoseCarrier();
}

// Output after a quiet spell starts the stall clock afresh.
void FossilLink::MarkOutputStart() {
  if (Pending() == 0 && kernelEmpty_) stallMark_ = clock_.NowMs();
}

std::uint16_t FossilLink::LastStatus() { return Bits(false); }

template <typename Done>
void FossilLink::WaitOutput(Done done, bool kernelToo, bool lineEnd) {
  std::int64_t lastProgress = clock_.NowMs();
  std::uint64_t lastAccepted = accepted_;
  std::size_t lastKernel = kernelToo ? KernelQueued() : 0;
  for (;;) {
    Service(lineEnd);
    if (!carrier_ || done()) return;
    const std::size_t kernel = kernelToo ? KernelQueued() : 0;
    const std::int64_t now = clock_.NowMs();
    if (accepted_ != lastAccepted || kernel < lastKernel) lastProgress = now;
    lastAccepted = accepted_;
    lastKernel = kernel;
    // A caller who keeps the line open but takes nothing would hold the node for ever.
    if (now - lastProgress >= kStallMs) {
      LoseCarrier();
      return;
    }
    const int slice = static_cast<int>(std::min<std::int64_t>(kWaitSliceMs, kStallMs - (now - lastProgress)));
    if (Pending() > 0) {
      pollfd p{ends_.OutFd, POLLOUT, 0};
      clock_.Poll(&p, 1, slice);
      if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) {
        LoseCarrier();
        return;
      }
    } else {
      // Only the kernel's queue is left, which has no event; a hang-up still wakes us.
      pollfd p{ends_.InFd, POLLRDHUP, 0};
      clock_.Poll(&p, 1, std::min(slice, kDrainCheckMs));
    }
  }
}

// "Send with wait": only a full queue waits, in poll(), for the caller to take some.
bool FossilLink::MakeRoom() {
  if (Pending() < kTransmitSize) return true;
  if (!WriteSome(false)) return false;
  if (Pending() >= kTransmitSize)
    WaitOutput([this] { return Pending() < kTransmitSize; }, false, false);
  return carrier_;
}

void FossilLink::Transmit(std::uint8_t ch) {
  if (!opened_ || !reading_ || !carrier_ || !MakeRoom()) return;
  MarkOutputStart();
  queuedSinceService_ = true;
  staged_.push_back(ch);
  if (staged_.size() >= kTransmitSize) WriteSome(false);
}

void FossilLink::TransmitString(std::span<const std::uint8_t> text) {
  while (!text.empty() && opened_ && reading_ && carrier_ && MakeRoom()) {
    MarkOutputStart();
    queuedSinceService_ = true;
    const std::size_t n = std::min(text.size(), kTransmitSize - Pending());
    staged_.insert(staged_.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
    text = text.subspan(n);
    if (staged_.size() >= kTransmitSize) WriteSome(false);
  }
}

std::uint8_t FossilLink::Receive() {
  if (!opened_) return 0;
  while (rxHead_ == rx_.size()) {
    Service();
    if (rxHead_ < rx_.size()) break;
    if (!carrier_ || !reading_) return 0;
    pollfd p{ends_.InFd, POLLIN, 0};
    clock_.Poll(&p, 1, kWaitSliceMs);
  }
  const std::uint8_t b = rx_[rxHead_++];
  UpdateWatch();
  return b;
}

void FossilLink::SetDtr(bool raise) {
  if (!opened_) return;
  if (ends_.Lines) ends_.Lines->SetDtr(raise);
  if (raise || !carrier_) return;
  // Hang up the connection for everyone who holds the socket (the BBS may hold a copy).
  if (ends_.Kind == LinkKind::Socket) shutdown(ends_.InFd, SHUT_RDWR);
  // We never talk to a caller we hung up on, even where the line cannot show it (a
  // three-wire cable, a pty).
  LoseCarrier();
}

void FossilLink::PurgeOutput() {
  if (!opened_) return;
  staged_.clear();
  if (wireHead_ < wire_.size()) {
    wire_.resize(telnet_ ? SafeCut(wire_, 0, wireHead_) : wireHead_);
    if (wireHead_ >= wire_.size()) {
      wire_.clear();
      wireHead_ = 0;
    }
  }
  if (ends_.Kind != LinkKind::Socket) tcflush(ends_.OutFd, TCOFLUSH);
}

void FossilLink::Break(bool on) {
  if (!opened_ || !reading_ || !carrier_) return;
  if (telnet_) {
    if (!on) return;
    queuedSinceService_ = true;
    StageToWire(true);
    telnet_->SendBreak();
    WriteSome(true);
  } else if (ends_.Lines) {
    ends_.Lines->Break(on);
  }
}

void FossilLink::WaitOutputDrained() {
  if (!opened_) return;
  WaitOutput([this] { return Pending() == 0 && KernelQueued() == 0; }, true, true);
}

}  // namespace quiv::platform
