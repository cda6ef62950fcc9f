// Placeholder until the sysop issue lands: no hot keys are installed.
#include "kit/sysop/sysop_console.h"

namespace quiv {
void InstallSysopHotKeys(DoorState&) {}
void RunCommand(DoorState&, std::string_view) {}
std::uint8_t GetPagingStatus(DoorState&) { return 1; }
void SetPagingStatus(DoorState&, std::uint8_t) {}
bool PagingAllowed(DoorState&) { return false; }
void ShowNodeMessages(DoorState&) {}
}  // namespace quiv
