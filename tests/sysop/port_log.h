// A FOSSIL driver that writes the port's calls down: the sysop's keys tests read what a key
// did to the caller's line.
#pragma once

#include <cstdint>
#include <string>

#include "platform/fossil_driver.h"

namespace quiv::sysoptest {

class PortLog final : public platform::FossilDriver {
 public:
  explicit PortLog(std::string* log, int* sent = nullptr) : log_(log), sent_(sent) {}
  std::uint16_t Init() override { return platform::kFossilSignature; }
  void Deinit() override { *log_ += "deinit "; }
  std::uint16_t Status() override { return platform::kStatusCarrier | platform::kStatusOutputEmpty; }
  void Transmit(std::uint8_t) override {
    if (sent_) ++*sent_;
  }
  std::uint8_t Receive() override { return 0; }
  void SetDtr(bool raise) override { *log_ += raise ? "dtr1 " : "dtr0 "; }
  void PurgeOutput() override { *log_ += "purge "; }
  void Break(bool) override {}
  void WaitOutputDrained() override {}

 private:
  std::string* log_;
  int* sent_;
};

}  // namespace quiv::sysoptest
