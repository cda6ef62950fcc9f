// FossilLink: the FOSSIL-style driver over open descriptors, shared by every backend. The
// queues, the telnet codec, the stall rule and the status bits are LinkCore's; this is the
// edge that reads, writes and asks the kernel, and its one pump runs from the door's
// Poller: at every wait (gathered output goes out before the wait sleeps), when the
// descriptor is readable or writable, and when a write finds enough output gathered. A
// status look answers from what the pump last saw and never touches the descriptors.
// Opening the descriptors is the opener's job (fossil_driver.cpp).
#pragma once

#include <termios.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/fossil_driver.h"
#include "platform/link_core.h"
#include "platform/poller.h"
#include "platform/raw_terminal.h"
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

// A socket the door opened itself (listen:, connect:) and closes at the end, telnet spoken
// in the role given.
inline LinkEnds OwnedSocket(int fd, std::optional<TelnetRole> telnet) {
  LinkEnds e;
  e.Kind = LinkKind::Socket;
  e.InFd = e.OutFd = fd;
  e.OwnsFds = true;
  e.Telnet = telnet.has_value();
  e.Role = telnet.value_or(TelnetRole::Answer);
  return e;
}

// Opens the backend on the first Init; nullopt after putting the reason on stderr. A backend
// that waits (listen:) says so to the notice first, when there is one.
using LinkOpener = std::function<std::optional<LinkEnds>(WaitNotice* notice)>;

class FossilLink final : public FossilDriver, private PollClient {
 public:
  static constexpr std::size_t kTransmitSize = LinkCore::kTransmitSize;
  static constexpr std::size_t kReceiveSize = LinkCore::kReceiveSize;
  static constexpr std::int64_t kStallMs = LinkCore::kStallMs;
  static constexpr std::int64_t kHangupAckMs = 2000;

  FossilLink(LinkOpener opener, Poller& poller);
  ~FossilLink() override;

  std::uint16_t Init() override;
  void Deinit() override;
  std::uint16_t Status() override;
  std::uint16_t LastStatus() override { return Status(); }
  std::uint16_t OutputStatus() override;
  void Transmit(std::uint8_t ch) override;
  void TransmitString(std::span<const std::uint8_t> text) override;
  void Turn() override;
  std::uint8_t Receive() override;
  void SetDtr(bool raise) override;
  void PurgeOutput() override;
  void Break(bool on) override;
  void WaitOutputDrained() override;
  void Pause(int ms) override;
  int Descriptor() const override { return ends_.InFd; }
  void SetWaitNotice(WaitNotice* notice) override { notice_ = notice; }

 private:
  short PollEvents(int fd) override;
  bool PollReady(int fd, short revents) override;
  void BeforeWait() override;
  int WaitLimitMs() override;

  // Reads what the caller sent (when there is room), writes while the kernel takes it and
  // checks the lines and the stall rule. burstOver: a wait follows, so nothing is held back.
  // One clock reading per pump, handed to the parts.
  void Pump(bool burstOver);
  void ReadIn();
  void WriteOut(bool burstOver, std::int64_t now);
  void LookAtKernel(std::int64_t now);
  // While the kernel holds unsent bytes and our queue is empty, a socket reports POLLOUT
  // only once it has sent them all (TCP_NOTSENT_LOWAT of 1), so that a drain wakes on the
  // socket. Put back before we write again, and whenever we let go of the socket: with it a
  // write would take no more than one segment ahead of the wire.
  bool ArmSentWake();
  void DisarmSentWake();
  // The hang-up of a socket: what is queued is written, the end is sent after it, and then
  // the one wait that is for the caller's acknowledgement: until its side has everything
  // we sent (or says it is gone), at most kHangupAckMs. Output sent but not acknowledged
  // is lost if the connection is closed or reset before it arrives.
  void EndSending();
  void WaitAcknowledged();
  void CheckLines();
  void LoseCarrier();
  bool Active() const { return opened_ && reading_ && core_ && core_->Carrier(); }
  void Watch(bool on);
  // "Send with wait": only a full queue waits for the caller to take some. False when
  // carrier went meanwhile.
  bool MakeRoom();
  void EnterMode();
  void LeaveMode();

  LinkOpener opener_;
  Poller& poller_;
  Clock& clock_;
  WaitNotice* notice_ = nullptr;
  LinkEnds ends_;
  std::unique_ptr<LinkCore> core_;
  bool opened_ = false;
  bool reading_ = false;
  bool watched_ = false;
  bool midBurst_ = false;  // waiting for room inside a burst: a held CR stays held
  bool sentWakeArmed_ = false;
  bool sentWakeRefused_ = false;  // not TCP: the option does not exist
  int savedLowWater_ = 0;

  // The descriptors' own settings, put back whenever we let go of them.
  struct SavedMode {
    int InFlags = -1;
    int OutFlags = -1;
    std::optional<RawTerminal> Terminal;  // a terminal line: raw while we hold it
  } saved_;
};

}  // namespace quiv::platform
