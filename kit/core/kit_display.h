// The kit's own DisplayHost: a display file's bytes go out through the door's output, its
// keys come from the door's key input and it waits on the door's link and clock. The door's
// assembly makes one over itself; every DoorState holds its own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "kit/text/display_file.h"

namespace quiv {

struct DoorState;

class KitDisplayHost final : public DisplayHost {
 public:
  explicit KitDisplayHost(DoorState& door) : door_(door) {}
  KitDisplayHost(const KitDisplayHost&) = delete;
  KitDisplayHost& operator=(const KitDisplayHost&) = delete;

  std::unique_ptr<DisplaySource> Open(const std::string& dosPath) override;
  void Write(std::string_view text) override;
  bool KeyAvailable() override;
  std::uint8_t GetKey() override;
  void FlushKeys() override;
  std::uint16_t FossilStatus() override;
  void WaitOutputDrained() override;
  void PurgeRemoteOutput() override;
  void Idle(int ms) override;
  std::string Prompt(std::uint16_t number) override;

 private:
  DoorState& door_;
};

}  // namespace quiv
