// The FOSSIL-style driver under the kit's port layer: one object per COM port, its
// backend (serial line, telnet socket, raw descriptor, stdio, listen) chosen by QUIV_COM<n>.
// The functions mirror the driver calls the kit makes; status bits are the FOSSIL ones.
#pragma once

#include <cstdint>
#include <memory>

namespace quiv::platform {

inline constexpr std::uint16_t kStatusCarrier = 0x0080;     // DCD / connection open
inline constexpr std::uint16_t kStatusInputReady = 0x0100;  // a received byte is waiting
inline constexpr std::uint16_t kStatusOutputEmpty = 0x4000; // nothing left to send
inline constexpr std::uint16_t kStatusOutputRoom = 0x2000;  // room in the transmit buffer
inline constexpr std::uint16_t kFossilSignature = 0x1954;

class FossilDriver {
 public:
  virtual ~FossilDriver() = default;
  virtual std::uint16_t Init() = 0;                  // 04h: kFossilSignature on success
  virtual void Deinit() = 0;                         // 05h: release; a socket stays open
  virtual std::uint16_t Status() = 0;                // 03h
  virtual void Transmit(std::uint8_t ch) = 0;        // 01h: waits only while the queue is full
  virtual std::uint8_t Receive() = 0;                // 02h
  virtual void SetDtr(bool raise) = 0;               // 06h: lowering on a socket hangs up
  virtual void PurgeOutput() = 0;                    // 09h
  virtual void Break(bool on) = 0;                   // 1Ah
  virtual int Descriptor() const { return -1; }      // for the idle poll; -1 = none
};

// The driver for FOSSIL port `port` (0 = COM1), backend from QUIV_COM<port+1>.
std::unique_ptr<FossilDriver> MakeFossilDriver(std::uint16_t port);

}  // namespace quiv::platform
