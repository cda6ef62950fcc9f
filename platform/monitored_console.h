// MonitoredConsole: the sysop's console with a monitor beside it. The screen goes to both,
// keys come from both (the local keyboard's first), and the whole is headless only while
// the inner console is and no monitor is attached, so that a sysop prompt waits for the
// monitor's keys. The inner console is borrowed, the monitor server owned.
#pragma once

#include <memory>

#include "platform/console.h"
#include "platform/monitor_server.h"

namespace quiv::platform {

class MonitoredConsole final : public Console {
 public:
  MonitoredConsole(Console& inner, std::unique_ptr<MonitorServer> server)
      : inner_(inner), server_(std::move(server)) {}

  Console& Inner() { return inner_; }
  MonitorServer& Server() { return *server_; }

  bool IsHeadless() const override { return inner_.IsHeadless() && !server_->Attached(); }
  void Render(std::span<const std::uint8_t, 4000> cells, int cursorX, int cursorY) override {
    inner_.Render(cells, cursorX, cursorY);
    server_->Publish(cells, cursorX, cursorY);
  }
  std::optional<PcKey> ReadKey() override;
  bool KeyWaiting() override { return !pushed_.empty() || inner_.KeyWaiting() || server_->KeyWaiting(); }
  void Pump() override {
    inner_.Pump();
    server_->Pump();
  }
  void Beep() override {
    inner_.Beep();
    server_->Bell();
  }
  void Suspend() override { inner_.Suspend(); }
  void Resume() override { inner_.Resume(); }
  void Restore() override { inner_.Restore(); }
  int Descriptor() const override { return inner_.Descriptor(); }
  bool HungUp() const override { return inner_.HungUp(); }

 private:
  Console& inner_;
  std::unique_ptr<MonitorServer> server_;
};

// QUIV_MONITOR unset or empty: nullptr, quietly. Otherwise the server for this node, or
// nullptr after a one-line warning on standard error saying why there is no monitor.
std::unique_ptr<MonitorServer> MonitorFromEnvironment(int node, Poller& poller);

}  // namespace quiv::platform
