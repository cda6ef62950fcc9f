// velto: the door program. The kit does the work; this file is the presentation.
#include <unistd.h>

#include <climits>
#include <string>

#include "door/presentation.h"
#include "kit/core/kit_init.h"
#include "kit/input/multitasker.h"
#include "platform/console.h"

namespace {
std::string ProgramPath(const char* argv0) {
  char buf[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n > 0) return std::string(buf, static_cast<std::size_t>(n));
  return argv0 ? argv0 : "";
}
}  // namespace

int main(int, char** argv) {
  quiv::DoorState state;
  auto console = quiv::platform::Console::FromEnvironment(false);
  state.Console = console.get();
  quiv::DetectMultitasker(state);
  const int code = quiv::RunDoor(state, ProgramPath(argv[0]), velto::Presentation);
  console->Restore();
  return code;
}
