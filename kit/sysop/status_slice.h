// The status bar's slice of the door's state: the live fields as last drawn.
#pragma once

#include <cstdint>


namespace quiv {

struct StatusSlice {
  std::uint16_t ShownTimeLeft = 0;
  bool ShownWantChat = false;
  std::int32_t ClockShownAt = 0;
};

}  // namespace quiv
