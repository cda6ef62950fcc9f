// FossilLink: the FOSSIL-style driver over open descriptors, shared by every backend. It
// keeps a transmit queue (written without blocking, at every service and when full) and a
// receive queue (filled only while it has room, so the kernel holds the rest and nothing
// is lost), takes carrier from the modem lines or from the connection, and puts the telnet
// codec in between when the link speaks telnet. Opening the descriptors is the opener's
// job (fossil_driver.cpp); time and waiting come from LinkClock so tests need no sleeping.
#pragma once

#include <poll.h>
#include <termios.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/fossil_driver.h"
#include "platform/telnet_codec.h"

namespace quiv::platform {

// The modem-control lines of a serial port. A seam: a pseudo-terminal has no lines, so
// tests of the termios path stand a fake in for DCD.
class ModemLines {
 public:
  virtual ~ModemLines() = default;
  virtual bool Carrier() = 0;  // DCD
  virtual void SetDtr(bool raise) = 0;
  virtual void Break(bool on) = 0;
};
// The real lines of a terminal device; a device without modem lines reports carrier.
std::unique_ptr<ModemLines> MakeTtyLines(int fd);

struct LinkClock {
  std::function<std::int64_t()> NowMs;                  // monotonic milliseconds
  std::function<int(pollfd*, nfds_t, int)> Poll;        // poll(2)
  // Status asked again within this many milliseconds reads the caller's side only once,
  // and answers from the last look when nothing new was queued: the kit asks several
  // times per write statement. 0 looks every time.
  int CoalesceMs = 0;
};
LinkClock RealLinkClock();

enum class LinkKind {
  Serial,  // a terminal device we opened: carrier is DCD
  Socket,  // carrier is the connection; lowering DTR closes it
  Stream,  // pipes or a terminal given to us (stdio, rawfd): carrier is the stream open
};

struct LinkEnds {
  LinkKind Kind = LinkKind::Socket;
  int InFd = -1;
  int OutFd = -1;
  bool OwnsFds = false;
  bool Telnet = false;
  TelnetRole Role = TelnetRole::Answer;
  bool HangupSignal = false;           // SIGHUP means carrier lost (stdio)
  std::unique_ptr<ModemLines> Lines;   // Serial (and terminals given as Stream)
};

// Opens the backend on the first Init; nullopt after putting the reason on stderr.
using LinkOpener = std::function<std::optional<LinkEnds>()>;

class FossilLink final : public FossilDriver, private TelnetSink {
 public:
  static constexpr std::size_t kTransmitSize = 16384;
  static constexpr std::size_t kReceiveSize = 4096;
  // Our output the caller has not taken, past which the caller is read no further: its
  // bytes (and the telnet answers they would ask for) wait in the kernel, and TCP holds the
  // caller back. Written output waits long before this (kTransmitSize); only answers to a
  // caller who sends but does not read pile up so far.
  static constexpr std::size_t kBacklogSize = 4 * kTransmitSize;
  static constexpr int kStallMs = 30000;  // no byte taken for this long: treat as hung up

  explicit FossilLink(LinkOpener opener, LinkClock clock = RealLinkClock());
  ~FossilLink() override;

  std::uint16_t Init() override;
  void Deinit() override;
  std::uint16_t Status() override;
  std::uint16_t LastStatus() override;
  void Transmit(std::uint8_t ch) override;
  void TransmitString(std::span<const std::uint8_t> text) override;
  std::uint8_t Receive() override;
  void SetDtr(bool raise) override;
  void PurgeOutput() override;
  void Break(bool on) override;
  void WaitOutputDrained() override;
  int Descriptor() const override { return ends_.InFd; }

 private:
  void TelnetData(std::span<const std::uint8_t> data) override;
  void TelnetWire(std::span<const std::uint8_t> bytes) override;

  // lineEnd: the burst of output is over, so a CR held back for a following LF goes too.
  // False when it answered from the last look (mayCoalesce) and touched nothing.
  bool Service(bool lineEnd = true, bool mayCoalesce = false);
  static bool OnReadable(void* self);
  void StageToWire(bool lineEnd);
  bool WriteSome(bool lineEnd);
  void ReadSome();
  void CheckLines();
  void LoseCarrier();
  void UpdateWatch();
  void EnterMode();
  void LeaveMode();
  std::size_t Pending() const {
    return staged_.size() + (wire_.size() - wireHead_) + (telnet_ && telnet_->Holding() ? 1 : 0);
  }
  std::size_t KernelQueued();
  // Waits in poll() until `done` holds, carrier goes, or kStallMs pass with no progress.
  template <typename Done>
  void WaitOutput(Done done, bool kernelToo, bool lineEnd);
  std::uint16_t Bits(bool askKernel);
  bool MakeRoom();  // false when carrier went while waiting
  // The stall rule for every status look: output pending and not one byte taken for
  // kStallMs is a hang-up.
  void WatchStall(std::size_t kernel);
  void LookAtKernel();  // the kernel's side of a status look
  void MarkOutputStart();

  LinkOpener opener_;
  LinkClock clock_;
  LinkEnds ends_;
  std::unique_ptr<TelnetCodec> telnet_;
  bool opened_ = false;
  bool reading_ = false;
  bool carrier_ = false;
  bool watched_ = false;
  bool kernelEmpty_ = true;  // nothing written since the kernel's queue was seen empty
  std::uint64_t accepted_ = 0;  // bytes the kernel has taken from us, for the stall rule
  bool queuedSinceService_ = false;
  bool wroteInService_ = false;  // the kernel holds bytes we just gave it: not empty
  std::int64_t lastServiceMs_ = INT64_MIN / 2;
  std::int64_t lastReadMs_ = INT64_MIN / 2;
  std::int64_t stallMark_ = 0;  // when the output last moved, or was empty
  std::uint64_t markAccepted_ = 0;
  std::size_t markKernel_ = 0;

  std::vector<std::uint8_t> staged_;  // the caller's bytes, not yet encoded
  std::vector<std::uint8_t> wire_;    // encoded bytes in flight, from wireHead_ on
  std::size_t wireHead_ = 0;
  std::vector<std::uint8_t> rx_;      // received bytes for the door, from rxHead_ on
  std::size_t rxHead_ = 0;

  // The descriptors' own settings, put back whenever we let go of them.
  struct SavedMode {
    int InFlags = -1;
    int OutFlags = -1;
    std::optional<termios> Terminal;
  } saved_;
};


}  // namespace quiv::platform
