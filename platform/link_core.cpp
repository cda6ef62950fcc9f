#include "platform/link_core.h"

#include <algorithm>
#include <cstring>

#include "platform/fossil_driver.h"

namespace quiv::platform {
namespace {
constexpr std::uint8_t kIac = 0xFF;

// The first offset at or after `from` where a telnet command does not continue, scanning
// whole sequences from `begin`, which always starts one. Cutting there keeps the caller's
// decoder in step when the unsent rest of a purged queue is dropped.
std::size_t SafeCut(const std::vector<std::uint8_t>& w, std::size_t begin, std::size_t from) {
  std::size_t i = begin;
  while (i < from) {
    // Output rarely holds IAC: memchr to the next one rather than a byte at a time.
    const void* at = std::memchr(w.data() + i, kIac, from - i);
    if (!at) return from;
    i = static_cast<std::size_t>(static_cast<const std::uint8_t*>(at) - w.data());
    const std::uint8_t cmd = i + 1 < w.size() ? w[i + 1] : 0;
    i += (cmd >= 251 && cmd <= 254) ? 3 : 2;  // WILL/WONT/DO/DONT carry an option byte
  }
  return std::min(i, w.size());
}

// Bytes join a queue while it is being taken (telnet answers while output goes out, keys
// while the door takes them one at a time), so a queue may never run empty: its front is
// dropped once that is at least `enough` and half the queue, or it would grow for the call.
bool FrontWorthDropping(std::size_t head, std::size_t size, std::size_t enough) {
  return head == size || (head >= enough && head >= size / 2);
}
}  // namespace

LinkCore::LinkCore(std::optional<TelnetRole> telnet, std::int64_t now) : firstByteMs_(now), stallMark_(now) {
  staged_.reserve(kTransmitSize);
  if (telnet) {
    TelnetSink& sink = *this;
    telnet_ = std::make_unique<TelnetCodec>(sink, *telnet);
    telnet_->Start();
  }
}

LinkCore::~LinkCore() = default;

std::size_t LinkCore::Pending() const { return Unsent() + (telnet_ && telnet_->Holding() ? 1 : 0); }

std::size_t LinkCore::Queue(std::span<const std::uint8_t> bytes, std::int64_t now) {
  if (!carrier_) return 0;
  const std::size_t n = std::min(bytes.size(), Room());
  if (n == 0) return 0;
  // Output after a quiet spell starts the stall clock afresh.
  if (Pending() == 0 && kernel_ == 0) stallMark_ = now;
  if (Unsent() == 0) firstByteMs_ = now;
  staged_.insert(staged_.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
  return n;
}

void LinkCore::QueueBreak() {
  if (!telnet_ || !carrier_) return;
  Encode(true);
  telnet_->SendBreak();
}

bool LinkCore::SendDue(std::int64_t now) const {
  const std::size_t unsent = Unsent();
  return carrier_ && !blocked_ && unsent > 0 && (unsent >= kGatherSize || now - firstByteMs_ >= kGatherMs);
}

std::uint8_t LinkCore::Take() {
  if (!InputReady()) return 0;
  const std::uint8_t b = rx_[rxHead_++];
  if (rxHead_ == rx_.size()) {
    rx_.clear();
    rxHead_ = 0;
  }
  return b;
}

void LinkCore::Purge() {
  staged_.clear();
  if (wireHead_ < wire_.size()) wire_.resize(telnet_ ? SafeCut(wire_, wireSafe_, wireHead_) : wireHead_);
  if (wireHead_ >= wire_.size()) {
    wire_.clear();
    wireHead_ = wireSafe_ = 0;
  }
}

std::size_t LinkCore::InputRoom() const {
  if (!carrier_ || Pending() >= kBacklogSize) return 0;
  return kReceiveSize - std::min(kReceiveSize, rx_.size() - rxHead_);
}

void LinkCore::FromWire(std::span<const std::uint8_t> bytes) {
  if (FrontWorthDropping(rxHead_, rx_.size(), kReceiveSize)) {
    rx_.erase(rx_.begin(), rx_.begin() + static_cast<std::ptrdiff_t>(rxHead_));
    rxHead_ = 0;
  }
  if (telnet_)
    telnet_->Feed(bytes);  // answers land in wire_, data in rx_
  else
    rx_.insert(rx_.end(), bytes.begin(), bytes.end());
}

void LinkCore::TelnetData(std::span<const std::uint8_t> data) { rx_.insert(rx_.end(), data.begin(), data.end()); }

void LinkCore::TelnetWire(std::span<const std::uint8_t> bytes) {
  wire_.insert(wire_.end(), bytes.begin(), bytes.end());
}

void LinkCore::Encode(bool burstOver) {
  if (telnet_) {
    telnet_->Send(staged_);
    if (burstOver) telnet_->Flush();
  } else {
    wire_.insert(wire_.end(), staged_.begin(), staged_.end());
  }
  staged_.clear();
}

std::span<const std::uint8_t> LinkCore::TakeOutput(bool burstOver) {
  if (!carrier_) return {};
  Encode(burstOver);
  return {wire_.data() + wireHead_, wire_.size() - wireHead_};
}

void LinkCore::Wrote(std::size_t n, bool blocked, std::int64_t now) {
  n = std::min(n, wire_.size() - wireHead_);
  wireHead_ += n;
  kernel_ += n;
  kernelUnsent_ += n;
  if (n > 0) stallMark_ = now;
  blocked_ = blocked && wireHead_ < wire_.size();
  if (FrontWorthDropping(wireHead_, wire_.size(), kTransmitSize)) {
    const std::size_t safe = telnet_ ? SafeCut(wire_, wireSafe_, wireHead_) : wireHead_;
    wire_.erase(wire_.begin(), wire_.begin() + static_cast<std::ptrdiff_t>(wireHead_));
    wireSafe_ = safe - wireHead_;
    wireHead_ = 0;
  }
}

void LinkCore::KernelQueued(KernelQueue seen, std::int64_t now) {
  const std::size_t n = std::max(seen.Queued, seen.Unsent);
  // Once our own queue is empty, the kernel's shows progress by what the caller takes.
  if (n < kernel_ || (n == 0 && Pending() == 0)) stallMark_ = now;
  kernel_ = n;
  kernelUnsent_ = seen.Unsent;
}

void LinkCore::CarrierLost() {
  carrier_ = false;
  staged_.clear();
  wire_.clear();
  wireHead_ = wireSafe_ = 0;
  kernel_ = kernelUnsent_ = 0;
  blocked_ = false;
}

void LinkCore::Tick(std::int64_t now) {
  if (!carrier_ || (Pending() == 0 && kernel_ == 0)) {
    stallMark_ = now;
    return;
  }
  // A caller who keeps the line open but takes nothing would hold the node for ever.
  if (now - stallMark_ >= kStallMs) CarrierLost();
}

std::uint16_t LinkCore::Bits() const {
  std::uint16_t bits = 0;
  if (carrier_) bits |= kStatusCarrier;
  if (InputReady()) bits |= kStatusInputReady;
  const std::size_t pending = Pending();
  if (pending < kTransmitSize) bits |= kStatusOutputRoom;
  if (pending == 0 && kernelUnsent_ == 0) bits |= kStatusOutputEmpty;
  return bits;
}

}  // namespace quiv::platform
