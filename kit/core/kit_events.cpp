#include "kit/core/kit_events.h"

#include "kit/sysop/node_messages.h"
#include "kit/sysop/status_bar.h"

namespace quiv {
namespace {

class Events final : public DoorEvents {
 public:
  void LiveFieldsChanged(DoorState& s, std::uint32_t now) override { DrawLiveFields(s, now); }
  void StatusPageChanged(DoorState& s, int page) override { RedrawStatusPage(s, page); }
  void StatusPageChosen(DoorState& s, std::uint8_t page) override { ShowStatusPage(s, page); }
  void ScreenCleared(DoorState& s) override { ShowNodeMessages(s); }
};

}  // namespace

DoorEvents& KitEvents() {
  static Events events;
  return events;
}

}  // namespace quiv
