// The FOSSIL-style driver under the kit's port layer: one object per COM port, its
// backend (serial line, telnet socket, raw descriptor, stdio, listen, connect) chosen by QUIV_COM<n>.
// The functions mirror the driver calls the kit makes; status bits are the FOSSIL ones.
// Nothing is opened until Init; a failed Init has already put the system's reason on
// standard error as one line.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <span>

namespace quiv::platform {

class Poller;

inline constexpr std::uint16_t kStatusCarrier = 0x0080;     // DCD / connection open
inline constexpr std::uint16_t kStatusInputReady = 0x0100;  // a received byte is waiting
inline constexpr std::uint16_t kStatusOutputRoom = 0x2000;  // room in the transmit buffer
inline constexpr std::uint16_t kStatusOutputEmpty = 0x4000; // our queue empty, the kernel sent all
inline constexpr std::uint16_t kFossilSignature = 0x1954;

// Told what Init is about to wait for, so that the sysop's screen can say so meanwhile: a
// listen: backend waiting for its caller (the address it listens on, the seconds it waits);
// and why a link cannot be opened ("QUIV_COM1=...: reason"), which without a notice goes
// to standard error.
class WaitNotice {
 public:
  virtual ~WaitNotice() = default;
  virtual void WaitingForCaller(const std::string& address, int seconds) = 0;
  virtual void CannotOpen(const std::string& line) = 0;
};

class FossilDriver {
 public:
  virtual ~FossilDriver() = default;
  virtual std::uint16_t Init() = 0;                  // 04h: kFossilSignature on success
  virtual void Deinit() = 0;                         // 05h: release; a socket stays open
  // 03h, as the link last saw it: the idle poll's pump reads, writes and checks carrier,
  // and a look never touches the line, so it is cheap enough before every character.
  // Carrier loss seen by a write shows here at once.
  virtual std::uint16_t Status() = 0;
  virtual std::uint16_t LastStatus() { return Status(); }
  // The status once what is gathered has gone to the kernel and the kernel has been asked
  // what it has not sent: an output that is empty shows so without a wait.
  virtual std::uint16_t OutputStatus() { return Status(); }
  virtual void Transmit(std::uint8_t ch) = 0;        // 01h: waits only while the queue is full
  // Transmit for each byte in turn while carrier lasts; with carrier gone the rest is
  // dropped. Drivers with a queue take the whole run at once.
  virtual void TransmitString(std::span<const std::uint8_t> text);
  // The door's turn (the input poll after every write), on the time it read: gathered
  // output that has waited long enough goes out. A send reads no clock of its own.
  virtual void Turn() {}
  virtual std::uint8_t Receive() = 0;                // 02h
  virtual void SetDtr(bool raise) = 0;               // 06h: lowering on a socket hangs up
  virtual void PurgeOutput() = 0;                    // 09h
  virtual void Break(bool on) = 0;                   // 1Ah
  // Waits while carrier is present and output is not yet sent (our queue, the kernel's
  // unsent bytes), in poll(), never spinning; returns at once when there is none.
  virtual void WaitOutputDrained() = 0;
  // A fixed pause on this port (the break timing); fakes record it instead of sleeping.
  virtual void Pause(int) {}
  virtual int Descriptor() const { return -1; }      // for the idle poll; -1 = none
  // Where the next Init tells what it waits for; null = nobody.
  virtual void SetWaitNotice(WaitNotice* notice) { (void)notice; }
};

// The driver for FOSSIL port `port` (0 = COM1), backend from QUIV_COM<port+1>. Its waits
// run in poller, on poller's clock.
std::unique_ptr<FossilDriver> MakeFossilDriver(std::uint16_t port, Poller& poller);
// The same with the backend given (a QUIV_COM<n> value), for a link a drop file names.
std::unique_ptr<FossilDriver> MakeFossilDriver(std::uint16_t port, std::string backend, Poller& poller);
// True when fd is an open socket (an inherited caller connection).
bool IsOpenSocket(int fd);
// True when fd is an open terminal (a pty or serial line handed over).
bool IsOpenTerminal(int fd);
// True when fd is the same open file as a caller's link that a QUIV_COM<n> or the host's
// backend names: standard input or output for stdio, descriptor N for fd:N and rawfd:N.
// Lines meant for the sysop are not written where the caller would read them.
bool IsCallersLink(int fd, std::string_view hostBackend);

}  // namespace quiv::platform
