// The kit's own TextActions: what the filter's control characters and acting ^K macros do,
// carried out on the door they belong to (key input, the link, a display file, a DOS
// command). The door's assembly makes one over itself; every DoorState holds its own.
#pragma once

#include <cstdint>
#include <string_view>

#include "kit/text/text_actions.h"

namespace quiv {

struct DoorState;

class KitTextActions final : public TextActions {
 public:
  explicit KitTextActions(DoorState& door) : door_(door) {}
  KitTextActions(const KitTextActions&) = delete;
  KitTextActions& operator=(const KitTextActions&) = delete;

  void WaitForEnter() override;
  void RingBell() override;
  void PauseOneSecond() override;
  void HangUp() override;
  void ShowFile(std::string_view name, std::string_view abortKeys, std::uint8_t paging) override;
  void RunMacroCommand(std::string_view command) override;

 private:
  DoorState& door_;
};

}  // namespace quiv
