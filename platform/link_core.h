// LinkCore: the caller's link without descriptors or a clock. The door's output waits in a
// queue until the edge takes it for the wire, encoded by the telnet codec when the link
// speaks telnet; the caller's bytes come in from the wire and wait for the door. It keeps
// the FOSSIL status bits, the gathering rule (when queued output should go out) and the
// stall rule (output that does not move for kStallMs is a hang-up). Time is an argument.
// Reading, writing and looking at the kernel's queue are the edge's (fossil_link.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/telnet_codec.h"

namespace quiv::platform {

// The kernel's send queue as the edge last saw it: bytes it has not sent yet, and bytes it
// holds in all (sent but not yet acknowledged by the caller's side, plus the unsent).
struct KernelQueue {
  std::size_t Unsent = 0;
  std::size_t Queued = 0;
};

class LinkCore final : private TelnetSink {
 public:
  static constexpr std::size_t kTransmitSize = 16384;
  static constexpr std::size_t kReceiveSize = 4096;
  // Our output the caller has not taken, past which the caller is read no further: its
  // bytes (and the telnet answers they would ask for) wait in the kernel, and TCP holds the
  // caller back. Written output waits long before this (kTransmitSize); only answers to a
  // caller who sends but does not read pile up so far.
  static constexpr std::size_t kBacklogSize = 4 * kTransmitSize;
  // Output is gathered: it goes out once this much waits, or kGatherMs after its first
  // byte, or at the next wait, whichever comes first. A whole queue per send: on loopback
  // a display costs the door about a tenth less CPU than with half a queue.
  static constexpr std::size_t kGatherSize = kTransmitSize;
  static constexpr std::int64_t kGatherMs = 2;
  static constexpr std::int64_t kStallMs = 30000;  // no byte taken for this long: hung up

  // telnet: the role when the link speaks telnet (Announce sends our negotiation now).
  LinkCore(std::optional<TelnetRole> telnet, std::int64_t now);
  ~LinkCore() override;
  LinkCore(const LinkCore&) = delete;
  LinkCore& operator=(const LinkCore&) = delete;

  // --- The door's side.
  // Room left in the transmit queue; Queue takes at most this much of bytes.
  std::size_t Room() const { return kTransmitSize - std::min(kTransmitSize, Pending()); }
  std::size_t Queue(std::span<const std::uint8_t> bytes, std::int64_t now);
  // IAC BRK after everything queued (telnet only).
  void QueueBreak();
  // The gathered output should go out now: enough of it, or its first byte is old enough.
  // Not while the kernel refused the last write: only a wait can tell when it takes more.
  bool SendDue(std::int64_t now) const;
  bool InputReady() const { return rxHead_ < rx_.size(); }
  std::uint8_t Take();
  // Drops what is queued and not yet written; a telnet command half written is finished.
  void Purge();

  // --- The wire's side.
  // Room in the receive queue for bytes from the wire; 0 while the caller must be left
  // unread (a full queue, or the backlog of answers it does not take).
  std::size_t InputRoom() const;
  void FromWire(std::span<const std::uint8_t> bytes);
  // The bytes to write next (encoded; empty when none). burstOver: a wait is coming, so a
  // CR held back in case an LF follows goes too.
  std::span<const std::uint8_t> TakeOutput(bool burstOver);
  // The kernel took n of them; blocked: it took no more.
  void Wrote(std::size_t n, bool blocked, std::int64_t now);
  // The kernel's own send queue as last seen (0 where it cannot be asked). The output is
  // drained once the kernel has sent everything; the stall rule watches what it holds.
  void KernelQueued(KernelQueue seen, std::int64_t now);
  std::size_t Kernel() const { return kernel_; }
  std::size_t KernelUnsent() const { return kernelUnsent_; }
  void CarrierLost();
  // Checks the stall rule; carrier goes when output waits and has not moved for kStallMs.
  void Tick(std::int64_t now);

  // --- Looks.
  std::uint16_t Bits() const;
  bool Carrier() const { return carrier_; }
  // Bytes queued or encoded and not yet taken by the kernel (a held CR counts).
  std::size_t Pending() const;
  // Nothing left to send: our queue empty and the kernel has sent all it took. Whether the
  // caller has acknowledged it is the hang-up's concern, not a drain's.
  bool Drained() const { return Pending() == 0 && kernelUnsent_ == 0; }
  bool Blocked() const { return blocked_; }

 private:
  // Bytes waiting to be written, the held CR left out: it waits for the next byte.
  std::size_t Unsent() const { return staged_.size() + (wire_.size() - wireHead_); }
  void TelnetData(std::span<const std::uint8_t> data) override;
  void TelnetWire(std::span<const std::uint8_t> bytes) override;
  void Encode(bool burstOver);

  std::unique_ptr<TelnetCodec> telnet_;
  bool carrier_ = true;
  bool blocked_ = false;         // the last write left bytes the kernel would not take
  std::size_t kernel_ = 0;       // the kernel's send queue: seen, plus what we wrote since
  std::size_t kernelUnsent_ = 0; // of which not yet sent: seen, plus what we wrote since
  std::int64_t firstByteMs_ = 0; // when the oldest unsent byte was queued
  std::int64_t stallMark_ = 0;   // when the output last moved, or was empty

  std::vector<std::uint8_t> staged_;  // the door's bytes, not yet encoded
  std::vector<std::uint8_t> wire_;    // encoded bytes in flight, from wireHead_ on
  std::size_t wireHead_ = 0;
  std::size_t wireSafe_ = 0;          // an offset at or before wireHead_ where a telnet command begins
  std::vector<std::uint8_t> rx_;      // received bytes for the door, from rxHead_ on
  std::size_t rxHead_ = 0;
};

}  // namespace quiv::platform
