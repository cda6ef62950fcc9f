// The door's TextActions: the filter's actions carried out on the door's parts (its key
// input, its link, its displays, a DOS command through the door's events). The door's
// assembly makes one over its parts; the road's text sink hands the actions to it.
#pragma once

#include <cstdint>
#include <string_view>

#include "kit/bbsfiles/call_slices.h"
#include "kit/comm/link_slice.h"
#include "kit/input/key_parts.h"
#include "kit/term/term_slices.h"
#include "kit/text/text_actions.h"
#include "kit/text/text_slices.h"
#include "kit/util/door_edges.h"

namespace quiv {

class DoorTextActions final : public TextActions {
 public:
  DoorTextActions(const KeyParts& input, const CallPaths& paths, ScreenSlice& screen, DisplaySlice& display)
      : input_(input), paths_(paths), screen_(screen), display_(display) {}
  DoorTextActions(const DoorTextActions&) = delete;
  DoorTextActions& operator=(const DoorTextActions&) = delete;

  void WaitForEnter() override;
  void RingBell() override;
  void PauseOneSecond() override;
  void HangUp() override;
  void ShowFile(std::string_view name, std::string_view abortKeys, std::uint8_t paging) override;
  void RunMacroCommand(std::string_view command) override;

 private:
  KeyParts input_;
  const CallPaths& paths_;
  ScreenSlice& screen_;
  DisplaySlice& display_;
};

}  // namespace quiv
