#include "platform/fossil_link.h"

#include <fcntl.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/signals.h"

namespace quiv::platform {
namespace {
constexpr std::size_t kReadChunk = 4096;
constexpr int kDrainCheckMs = 10;  // a serial line's queue has no event: look again this often

// The signal layer owns SIGHUP and keeps the flag HangupSignalled reads.
void WatchHangupSignal() { InstallSignalHandlers(); }

void IgnoreBrokenPipe() {
  struct sigaction old {};
  sigaction(SIGPIPE, nullptr, &old);
  if (old.sa_handler == SIG_DFL) signal(SIGPIPE, SIG_IGN);
}

bool WouldBlock(int e) { return e == EAGAIN || e == EWOULDBLOCK; }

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

FossilLink::FossilLink(LinkOpener opener, Poller& poller)
    : opener_(std::move(opener)), poller_(poller), clock_(poller.GetClock()) {}

FossilLink::~FossilLink() {
  Watch(false);
  DisarmSentWake();
  // Closing a connection of our own hangs up: what the caller has not acknowledged yet
  // would go with a reset.
  if (ends_.OwnsFds && ends_.Kind == LinkKind::Socket && core_ && core_->Carrier()) EndSending();
  if (opened_ && reading_) LeaveMode();
  if (ends_.OwnsFds) {
    if (ends_.InFd >= 0) close(ends_.InFd);
    if (ends_.OutFd >= 0 && ends_.OutFd != ends_.InFd) close(ends_.OutFd);
  }
}

std::uint16_t FossilLink::Init() {
  if (!opened_) {
    if (!opener_) return 0;
    std::optional<LinkEnds> ends = opener_(notice_);
    if (!ends) return 0;
    ends_ = std::move(*ends);
    opened_ = true;
    core_ = std::make_unique<LinkCore>(ends_.Telnet ? std::optional<TelnetRole>(ends_.Role) : std::nullopt,
                                       clock_.NowMs());
    IgnoreBrokenPipe();
    if (ends_.Kind == LinkKind::Socket) {
      // We gather output ourselves and send it when a burst is over; the kernel holding a
      // burst's last small piece back until the caller acknowledges the one before (whose
      // acknowledgement the caller in turn delays) only makes every prompt and echo late.
      // Not a TCP socket (a socketpair from the host): the call fails, and nothing is lost.
      const int on = 1;
      setsockopt(ends_.OutFd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    if (ends_.HangupSignal) WatchHangupSignal();
  }
  if (!reading_) EnterMode();
  reading_ = true;
  Watch(true);
  CheckLines();
  Pump(true);
  return kFossilSignature;
}

void FossilLink::Deinit() {
  if (!opened_ || !reading_) return;
  // An external program may write to the same line next; what we queued goes first. It
  // is written before the first wait, which then only waits for room.
  Pump(true);
  while (Active() && core_->Pending() > 0 && !EndSignalled()) poller_.Wait(kTickMs);
  reading_ = false;
  Watch(false);
  DisarmSentWake();
  LeaveMode();
}

void FossilLink::Watch(bool on) {
  if (on == watched_) return;
  watched_ = on;
  for (int fd : {ends_.InFd, ends_.OutFd}) {
    if (fd < 0) continue;
    if (on)
      poller_.Watch(fd, *this);
    else
      poller_.Unwatch(fd);
  }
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
    saved_.Terminal.emplace(ends_.InFd, t, RawTerminal::Options{.MinBytes = 1, .When = TCSANOW});
    saved_.Terminal->Enter();
  }
}

void FossilLink::LeaveMode() {
  if (ends_.Kind == LinkKind::Socket) return;
  if (saved_.InFlags >= 0) fcntl(ends_.InFd, F_SETFL, saved_.InFlags);
  if (saved_.OutFlags >= 0 && ends_.OutFd != ends_.InFd) fcntl(ends_.OutFd, F_SETFL, saved_.OutFlags);
  saved_.Terminal.reset();  // put back as found
  saved_.InFlags = saved_.OutFlags = -1;
}

// --- The pump.

short FossilLink::PollEvents(int fd) {
  if (!Active()) return 0;
  short events = 0;
  // Only while a byte from the caller could be taken: a full receive queue or a full
  // backlog would wake every wait at once.
  if (fd == ends_.InFd && core_->InputRoom() > 0) {
    events |= POLLIN;
    // Only the kernel's queue is left, which has no event; a hang-up still wakes us.
    if (ends_.Kind == LinkKind::Socket && core_->Kernel() > 0) events |= POLLRDHUP;
  }
  if (fd == ends_.OutFd && (core_->Pending() > 0 || (core_->KernelUnsent() > 0 && ArmSentWake())))
    events |= POLLOUT;
  return events;
}

int FossilLink::WaitLimitMs() {
  // Only a socket tells us when the kernel has sent everything.
  if (Active() && core_->Pending() == 0 && core_->KernelUnsent() > 0 && !sentWakeArmed_) return kDrainCheckMs;
  return kTickMs;
}

bool FossilLink::ArmSentWake() {
  if (sentWakeArmed_) return true;
  if (ends_.Kind != LinkKind::Socket || sentWakeRefused_) return false;
  socklen_t len = sizeof savedLowWater_;
  const int one = 1;
  if (getsockopt(ends_.OutFd, IPPROTO_TCP, TCP_NOTSENT_LOWAT, &savedLowWater_, &len) != 0 ||
      setsockopt(ends_.OutFd, IPPROTO_TCP, TCP_NOTSENT_LOWAT, &one, sizeof one) != 0) {
    sentWakeRefused_ = true;
    return false;
  }
  sentWakeArmed_ = true;
  return true;
}

void FossilLink::DisarmSentWake() {
  if (!sentWakeArmed_) return;
  setsockopt(ends_.OutFd, IPPROTO_TCP, TCP_NOTSENT_LOWAT, &savedLowWater_, sizeof savedLowWater_);
  sentWakeArmed_ = false;
}

bool FossilLink::PollReady(int fd, short revents) {
  if (!Active()) return false;
  const bool before = core_->InputReady();
  if (fd == ends_.InFd && (revents & (POLLIN | POLLRDHUP | POLLHUP | POLLERR))) ReadIn();
  Pump(!midBurst_);
  return core_->InputReady() && !before;
}

void FossilLink::BeforeWait() {
  if (opened_ && reading_) Pump(!midBurst_);
}

void FossilLink::Pump(bool burstOver) {
  if (!Active()) return;
  const std::int64_t now = clock_.NowMs();
  WriteOut(burstOver, now);
  // A wait needs to know whether the caller has everything; a burst does not.
  if (burstOver) LookAtKernel(now);
  CheckLines();
  if (core_) core_->Tick(now);
}

void FossilLink::ReadIn() {
  const std::size_t room = core_->InputRoom();
  if (room == 0) return;
  std::uint8_t buf[kReadChunk];
  const std::size_t want = std::min(room, sizeof buf);
  ssize_t r;
  do {
    r = ends_.Kind == LinkKind::Socket ? recv(ends_.InFd, buf, want, MSG_DONTWAIT) : read(ends_.InFd, buf, want);
  } while (r < 0 && errno == EINTR);
  if (r > 0) {
    core_->FromWire({buf, static_cast<std::size_t>(r)});
    return;
  }
  if (r < 0 && WouldBlock(errno)) return;
  // End of stream or a hard error. A serial line reports its state through DCD instead.
  if (ends_.Kind != LinkKind::Serial) LoseCarrier();
}

// Non-blocking writes while the kernel takes everything; a dead line shows as carrier
// lost.
void FossilLink::WriteOut(bool burstOver, std::int64_t now) {
  for (;;) {
    const std::span<const std::uint8_t> out = core_->TakeOutput(burstOver);
    if (out.empty()) return;
    DisarmSentWake();
    ssize_t w;
    do {
      w = ends_.Kind == LinkKind::Socket ? send(ends_.OutFd, out.data(), out.size(), MSG_DONTWAIT | MSG_NOSIGNAL)
                                         : write(ends_.OutFd, out.data(), out.size());
    } while (w < 0 && errno == EINTR);
    if (w < 0) {
      if (WouldBlock(errno)) {
        core_->Wrote(0, true, now);
        return;
      }
      LoseCarrier();
      return;
    }
    const auto n = static_cast<std::size_t>(w);
    core_->Wrote(n, n < out.size(), now);
    if (n < out.size()) return;
  }
}

void FossilLink::LookAtKernel(std::int64_t now) {
  if (!core_->Carrier() || core_->Pending() > 0 || core_->Kernel() == 0) return;
  // A pipe answers none of these; what it holds is the reader's business. A socket that is
  // not TCP (a socketpair from the host) has nothing unsent once it took the bytes.
  const auto ask = [this](unsigned long req) {
    int n = 0;
    return ioctl(ends_.OutFd, req, &n) == 0 && n > 0 ? static_cast<std::size_t>(n) : std::size_t{0};
  };
  KernelQueue seen;
  if (ends_.Kind == LinkKind::Socket) {
    seen.Queued = ask(SIOCOUTQ);
    // Nothing unsent at the last look and nothing written since: it stays so (the look
    // goes on only for the stall rule, while the caller has not acknowledged everything).
    seen.Unsent = seen.Queued > 0 && core_->KernelUnsent() > 0 ? ask(SIOCOUTQNSD) : 0;
  } else {
    seen.Queued = seen.Unsent = ask(TIOCOUTQ);  // a line's queue is what it has not sent
  }
  core_->KernelQueued(seen, now);
}

void FossilLink::EndSending() {
  WriteOut(true, clock_.NowMs());
  DisarmSentWake();
  shutdown(ends_.OutFd, SHUT_WR);
  WaitAcknowledged();
}

void FossilLink::WaitAcknowledged() {
  // No event says "acknowledged": the caller closing its side wakes us, else a tick does.
  const std::int64_t until = clock_.NowMs() + kHangupAckMs;
  for (;;) {
    int queued = 0;
    if (ioctl(ends_.OutFd, SIOCOUTQ, &queued) != 0 || queued <= 0) return;
    const std::int64_t left = until - clock_.NowMs();
    if (left <= 0) return;
    pollfd p{ends_.InFd, POLLRDHUP, 0};
    if (clock_.Poll(&p, 1, static_cast<int>(std::min<std::int64_t>(left, kTickMs))) > 0) return;
  }
}

void FossilLink::CheckLines() {
  if (!core_ || !core_->Carrier()) return;
  if (ends_.Lines && !ends_.Lines->Carrier()) LoseCarrier();
  if (core_->Carrier() && ends_.HangupSignal && HangupSignalled()) LoseCarrier();
}

void FossilLink::LoseCarrier() {
  if (core_) core_->CarrierLost();
}

// --- The driver calls.

std::uint16_t FossilLink::Status() {
  if (!opened_ || !core_) return 0;
  // A flag the signal handler set, not a look at the line.
  if (core_->Carrier() && ends_.HangupSignal && HangupSignalled()) LoseCarrier();
  return core_->Bits();
}

bool FossilLink::MakeRoom() {
  if (core_->Room() > 0) return true;
  Pump(false);
  midBurst_ = true;
  // The call is ending (a signal): the rest of the burst is not waited for.
  while (Active() && core_->Room() == 0 && !EndSignalled()) poller_.Wait(kTickMs);
  midBurst_ = false;
  return Active() && core_->Room() > 0;
}

void FossilLink::Transmit(std::uint8_t ch) { TransmitString({&ch, 1}); }

void FossilLink::TransmitString(std::span<const std::uint8_t> text) {
  while (!text.empty() && Active() && MakeRoom()) {
    // The time of the door's turn will do, but for output after a quiet spell: its first
    // byte starts the gathering and the stall clock, and the turn may be long past.
    const bool quiet = core_->Pending() == 0 && core_->Kernel() == 0;
    const std::int64_t now = quiet ? clock_.NowMs() : clock_.LastMs();
    text = text.subspan(core_->Queue(text, now));
    if (core_->SendDue(now)) {
      // The caller's bytes are taken in on the way, or a long display would see no abort key.
      ReadIn();
      Pump(false);
    }
  }
}

void FossilLink::Turn() {
  if (Active() && core_->SendDue(clock_.LastMs())) {
    ReadIn();
    Pump(false);
  }
}

std::uint8_t FossilLink::Receive() {
  if (!opened_ || !core_) return 0;
  while (!core_->InputReady()) {
    if (!Active() || EndSignalled()) return 0;
    poller_.Wait(kTickMs);
  }
  return core_->Take();
}

void FossilLink::SetDtr(bool raise) {
  if (!opened_) return;
  if (ends_.Lines) ends_.Lines->SetDtr(raise);
  if (raise || !core_->Carrier()) return;
  // Hang up the connection for everyone who holds the socket (the BBS may hold a copy):
  // the end goes after what we sent, and once the caller's side has that, both ways close.
  if (ends_.Kind == LinkKind::Socket) {
    EndSending();
    shutdown(ends_.InFd, SHUT_RDWR);
  }
  // We never talk to a caller we hung up on, even where the line cannot show it (a
  // three-wire cable, a pty).
  LoseCarrier();
}

void FossilLink::PurgeOutput() {
  if (!opened_) return;
  core_->Purge();
  if (ends_.Kind != LinkKind::Socket) tcflush(ends_.OutFd, TCOFLUSH);
}

void FossilLink::Break(bool on) {
  if (!Active()) return;
  if (ends_.Telnet) {
    if (!on) return;
    core_->QueueBreak();
    WriteOut(true, clock_.NowMs());
  } else if (ends_.Lines) {
    ends_.Lines->Break(on);
  }
}

std::uint16_t FossilLink::OutputStatus() {
  if (opened_ && reading_) Pump(true);
  return Status();
}

void FossilLink::WaitOutputDrained() {
  // Every look writes what is gathered and asks the kernel first: an empty queue returns
  // at once, and a wait is only for bytes not yet sent, woken by the socket taking them.
  for (Pump(true); Active() && !core_->Drained(); Pump(true)) poller_.Wait(kTickMs);
}

void FossilLink::Pause(int ms) { poller_.Delay(ms); }

}  // namespace quiv::platform
