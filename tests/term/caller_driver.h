// A port for the terminal tests: carrier always present, every byte the kit transmits kept.
#pragma once

#include <cstdint>
#include <string>

#include "platform/fossil_driver.h"

namespace quiv::testing {

class CallerLink final : public platform::FossilDriver {
 public:
  // Keeps a reference, so the string must outlive the link; the test reads the sent bytes from it.
  explicit CallerLink(std::string& sent) : sent_(sent) {}
  std::uint16_t Init() override { return platform::kFossilSignature; }
  void Deinit() override {}
  std::uint16_t Status() override { return LastStatus(); }
  // Room and an empty output buffer are reported on each call, so code that polls for either goes
  // straight on. No flag announces input, which leaves the 0 from Receive as a mere filler.
  std::uint16_t LastStatus() override {
    return platform::kStatusCarrier | platform::kStatusOutputRoom | platform::kStatusOutputEmpty;
  }
  void Transmit(std::uint8_t ch) override { sent_.push_back(static_cast<char>(ch)); }
  std::uint8_t Receive() override { return 0; }
  void SetDtr(bool) override {}
  void PurgeOutput() override {}
  void Break(bool) override {}
  void WaitOutputDrained() override {}
  void Pause(int) override {}

 private:
  std::string& sent_;
};

}  // namespace quiv::testing
