// A driver for the input tests: the caller's bytes are a queue the test fills, carrier is a
// flag, and what the kit asked of the driver is counted.
#pragma once

#include <cstdint>
#include <deque>
#include <string_view>

#include "platform/fossil_driver.h"

namespace quiv::testing {

class FakeLink final : public platform::FossilDriver {
 public:
  std::uint16_t Init() override { return platform::kFossilSignature; }
  void Deinit() override {}
  std::uint16_t Status() override {
    ++Services;
    if (HangUpAtService > 0 && Services >= HangUpAtService) Carrier = false;
    if (DripEvery > 0 && ++dripCount_ % DripEvery == 0 && !Later.empty()) {
      In.push_back(Later.front());
      Later.pop_front();
    }
    return LastStatus();
  }
  std::uint16_t LastStatus() override {
    std::uint16_t bits = platform::kStatusOutputRoom | platform::kStatusOutputEmpty;
    if (Carrier) bits |= platform::kStatusCarrier;
    if (!In.empty()) bits |= platform::kStatusInputReady;
    return bits;
  }
  void Transmit(std::uint8_t) override {}
  std::uint8_t Receive() override {
    if (In.empty()) return 0;
    const std::uint8_t b = In.front();
    In.pop_front();
    return b;
  }
  void SetDtr(bool raise) override {
    if (!raise) ++DtrDrops;
  }
  void PurgeOutput() override {}
  void Break(bool) override {}
  void WaitOutputDrained() override { ++Drains; }
  void Pause(int) override {}

  void Send(std::string_view bytes) {
    for (char c : bytes) In.push_back(static_cast<std::uint8_t>(c));
  }
  // Bytes that show up one at a time, one every `every` services of the link.
  void Drip(std::string_view bytes, int every) {
    for (char c : bytes) Later.push_back(static_cast<std::uint8_t>(c));
    DripEvery = every;
  }

  std::deque<std::uint8_t> In;
  std::deque<std::uint8_t> Later;
  int DripEvery = 0;
  bool Carrier = true;
  int HangUpAtService = 0;  // the line drops when the link is serviced this many times
  int Services = 0;
  int DtrDrops = 0;
  int Drains = 0;

 private:
  int dripCount_ = 0;
};

}  // namespace quiv::testing
