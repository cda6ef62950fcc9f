// Placeholder until the resources issue lands.
#include "kit/res/door_log.h"

namespace quiv {
void WriteLog(DoorState&, std::string_view) {}
void SetActivity(DoorState&, std::string_view) {}
void ClearActivity(DoorState&) {}
}  // namespace quiv
