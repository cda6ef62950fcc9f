// TextActions: what the filter's control characters and acting ^K macros do outside the
// text (wait for Enter, ring the caller's bell, pause, hang up, show a display file, run a
// DOS command). They reach the key input, the link and the display, which run the output
// road again: the door's one (kit/text/door_text_actions.h) is made by its assembly over
// the parts it uses, and the filter's sink hands these calls to it; tests record them.
#pragma once

#include <cstdint>
#include <string_view>

namespace quiv {

class TextActions {
 public:
  virtual ~TextActions() = default;
  virtual void WaitForEnter() = 0;
  virtual void RingBell() = 0;  // the caller's bell only
  virtual void PauseOneSecond() = 0;
  virtual void HangUp() = 0;
  virtual void ShowFile(std::string_view name, std::string_view abortKeys, std::uint8_t paging) = 0;
  // Runs a DOS command with the local screen saved, cleared and restored around it.
  virtual void RunMacroCommand(std::string_view command) = 0;
};

}  // namespace quiv
