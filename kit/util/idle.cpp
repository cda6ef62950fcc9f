#include "kit/util/idle.h"

#include <algorithm>
#include <exception>

#include "kit/util/program_end.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/signals.h"

namespace quiv {
namespace {
constexpr std::int64_t kRedrawMs = 30;
}  // namespace

void RefreshConsole(DoorEdges& s, bool force) {
  if (!s.Console) return;
  if (s.ConsoleBells != s.Screen.Bells()) {
    s.ConsoleBells = s.Screen.Bells();
    s.Console->Beep();
  }
  if (s.Console->IsHeadless()) return;
  // During output the turn's reading will do (the input poll after every write made it).
  const std::int64_t now = force ? s.Clock->NowMs() : s.Clock->LastMs();
  if (!force && now - s.ConsoleDrawnAt < kRedrawMs) return;
  s.Console->Render(s.Screen.Memory(), s.Screen.CursorX(), s.Screen.CursorY());
  s.ConsoleDrawnAt = now;
}

void CheckTerminateRequest(DoorEdges& s) {
  // Not while the program is already unwinding to its end (a write from a destructor on
  // the way): a second exception there would abort instead of ending in order.
  if (platform::TerminateRequested() && !s.End.ExitHandlerRan && std::uncaught_exceptions() == 0)
    EndProgram(0);
}

void IdleWait(DoorEdges& s, int ms) {
  CheckTerminateRequest(s);
  RefreshConsole(s, true);
  s.Poller.Wait(std::clamp(ms, 0, platform::kTickMs));
  CheckTerminateRequest(s);
}

void PlainDelay(DoorEdges& s, int ms) {
  RefreshConsole(s, true);
  s.Poller.Delay(ms);
}

}  // namespace quiv
