// A port driver for the port layer's tests: every call recorded as one short line, the status
// word whatever the test sets.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/fossil_driver.h"

namespace quiv::testing {

using Log = std::vector<std::string>;

// Stands in for a port and writes the port layer's calls, in the order they arrive, to a log the
// test owns, which must outlive the driver. Answers come from public fields that a test may change
// between calls, and received bytes come from the front of Input. LastStatus is the one call that
// leaves no line.
class RecordingDriver : public platform::FossilDriver {
 public:
  explicit RecordingDriver(Log& log) : log_(log) {}
  std::uint16_t Init() override { log_.push_back("init"); return InitAnswer; }
  void Deinit() override { log_.push_back("deinit"); }
  std::uint16_t Status() override { log_.push_back("status"); return StatusWord; }
  std::uint16_t LastStatus() override { return StatusWord; }
  void Transmit(std::uint8_t ch) override {
    log_.push_back(std::string("tx ") + static_cast<char>(ch));
    // With 2 set, the second Transmit clears the carrier bit, after its byte is logged; 0, the
    // default, leaves the carrier alone.
    if (DropCarrierAfter > 0 && --DropCarrierAfter == 0) StatusWord &= ~platform::kStatusCarrier;
  }
  std::uint8_t Receive() override {
    log_.push_back("rx");
    // An empty Input answers 0, since front() on an empty deque is undefined.
    const std::uint8_t b = Input.empty() ? 0 : Input.front();
    if (!Input.empty()) Input.pop_front();
    return b;
  }
  void SetDtr(bool raise) override { log_.push_back(raise ? "dtr 1" : "dtr 0"); }
  void PurgeOutput() override { log_.push_back("purge"); }
  void Break(bool on) override { log_.push_back(on ? "break 1" : "break 0"); }
  void WaitOutputDrained() override { log_.push_back("drain"); }
  void Pause(int ms) override { log_.push_back("pause " + std::to_string(ms)); }

  std::uint16_t InitAnswer = platform::kFossilSignature;
  std::uint16_t StatusWord = platform::kStatusCarrier | platform::kStatusOutputEmpty;
  int DropCarrierAfter = 0;
  std::deque<std::uint8_t> Input;

 private:
  Log& log_;
};

}  // namespace quiv::testing
