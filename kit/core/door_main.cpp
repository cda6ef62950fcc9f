#include "kit/core/door_main.h"

#include <unistd.h>

#include <climits>
#include <string>

#include "kit/core/kit_init.h"
#include "kit/input/multitasker.h"
#include "platform/console.h"

namespace quiv {

namespace {
// The program's own file, so that a symlink in PATH still finds the door's home directory.
std::string ProgramPath() {
  char buf[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}
}  // namespace

int DoorMain(void (*body)(DoorState&)) {
  DoorState state;
  auto console = platform::Console::FromEnvironment(false);
  state.Console = console.get();
  DetectMultitasker(state);
  const int code = RunDoor(state, ProgramPath(), body);
  console->Restore();
  return code;
}

}  // namespace quiv
