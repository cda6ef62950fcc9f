// The door's data directory (QUIV_DATA, else beside the program) and the sysop's one line
// when it, or a shared file, cannot be used. Only the caller would hear of it otherwise,
// and a caller cannot mend a node; so the first fault of a call goes to the log (and to
// standard error on a headless node) with what to set, and later ones of the same call,
// which are mostly the same fault again, stay quiet.
#pragma once

#include <string>
#include <string_view>

#include "kit/public/door_session.h"

namespace quiv::detail {

// The directory every node shares, ending in '/'.
std::string DataDirOf(const DoorSession& session);

// Looks once a call whether the door may make files in the data directory. Asked before the
// door is open (no log yet), it is looked at by NoteDoorOpened instead.
void CheckDataDir(DoorSession& session);
void NoteDoorOpened(DoorSession& session);

// A shared file that could not be opened or written (what: "opened", "written"): its shown
// path and why, in the kit's words.
void TellSharedFileTrouble(DoorSession& session, std::string_view path, std::string_view what,
                           std::string_view reason);

}  // namespace quiv::detail
