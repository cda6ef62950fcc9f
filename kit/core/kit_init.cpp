#include "kit/core/kit_init.h"

#include "kit/core/program_end.h"
#include "kit/sysop/sysop_console.h"
#include "kit/util/strings.h"
#include "platform/dos_file.h"

namespace quiv {
void KitInit(DoorState& s, std::string_view programPath) {
  std::string home(programPath);
  while (!home.empty() && home.back() != '\\' && home.back() != '/') home.pop_back();
  s.HomeDir = home;
  s.StartDir = platform::CurrentDirectory();
  s.DropDir = AddBackslash(s.StartDir);
  s.KeyHookTable.fill(nullptr);
  s.HotKeysEnabled = true;
  InstallSysopHotKeys(s);
  s.ClockFrozen = false;
  s.ComPortNumber = 0;
  s.NodeNumber = 1;
}
void ExitHandler(DoorState& s) {
  if (s.ExitHandlerRan) return;
  s.ExitHandlerRan = true;
  platform::ChangeDirectory(s.StartDir);
}
int RunDoor(DoorState& s, std::string_view programPath, void (*body)(DoorState&)) {
  int code = 0;
  try {
    KitInit(s, programPath);
    body(s);
  } catch (const ProgramEnd& e) {
    code = e.Code;
  } catch (const RunTimeFailure& f) {
    code = f.ErrorNumber;
  }
  try {
    ExitHandler(s);
  } catch (const ProgramEnd&) {
    code = 0;
  }
  return code;
}
}  // namespace quiv
