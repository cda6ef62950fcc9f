// Placeholder until the BBS-files issue lands.
#include "kit/bbsfiles/bbs_files.h"

#include "kit/core/program_end.h"

namespace quiv {
// Opens no files: the lookup finds nothing, and only the loaded flag and the security level in the
// state are changed.
bool FindFileViaEnv(std::string_view, std::string_view) { return false; }
void DetectBbs(DoorState&) {}
void LoadRaConfig(DoorState&) {}
void ReadExitInfo(DoorState& s) { s.ExitInfoLoaded = false; }
void WriteExitInfo(DoorState& s) {
  // ReadExitInfo leaves this flag false, so a write after it ends the program.
  if (!s.ExitInfoLoaded) EndProgram(0);
}
void ReadDorInfoAndUserOn(DoorState&) {}
void UpdateUserOn(DoorState&) {}
void ApplySecurityLimits(DoorState& s, std::uint16_t level) { SetWord(s.ExitInfo.Bytes, exitinfo::Security, level); }
}  // namespace quiv
