// DoorEdges: the door's slice of what every layer waits on or draws through: its one clock
// (ticks, milliseconds, date and time) and its one poll set, which every wait runs and every
// backend is handed when it is made; the local screen and the sysop's terminal it is drawn
// on; the events a lower layer tells the ones above through; and the program's end (a wait
// is where a request to end is taken up).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "kit/util/cell_screen.h"
#include "kit/util/door_events.h"
#include "kit/util/program_end.h"
#include "platform/clock.h"
#include "platform/poller.h"

namespace quiv {

namespace platform {
class Console;
class FossilDriver;
}  // namespace platform

struct DoorEdges {
  // How the program ends: a wait is where a request to end is taken up.
  EndState End;

  // UseClock puts another clock in (tests: a fake whose waits never sleep).
  platform::SystemClock SystemClock;
  platform::Clock* Clock = &SystemClock;
  platform::Poller Poller{SystemClock};
  void UseClock(platform::Clock& clock) {
    Clock = &clock;
    Poller.UseClock(clock);
  }

  // What lower layers tell the ones above (kit/util/door_events.h); the assembly's own from
  // the start (DoorState sets it), never null.
  DoorEvents* Events = nullptr;

  // The local screen: video memory at VideoSegment, drawn on the sysop's terminal, and the
  // colour text is written to it in.
  CellScreen Screen;
  // Held: the local screen may still owe it output (kit/term/local_mirror.h).
  HeldByte CurrentAttr = 7;
  // The sysop's terminal, which may be absent (headless). While a monitor socket is served,
  // Console points to MonitorConsole, which wraps the sysop's own (kit/sysop/monitor).
  platform::Console* Console = nullptr;
  std::unique_ptr<platform::Console> MonitorConsole;
  // Makes the driver for a FOSSIL port (host mode: its link's backend); tests put a fake here.
  std::function<std::unique_ptr<platform::FossilDriver>(std::uint16_t port)> FossilFactory;
  // When the sysop's screen was last drawn (platform monotonic ms) and the bells rung.
  std::int64_t ConsoleDrawnAt = -1000;
  unsigned ConsoleBells = 0;
};

// The same notices for a part that holds the edges.
inline void NoticeLine(DoorEdges& s, std::string_view line) { NoticeLine(*s.Events, line); }
inline void NoticeText(DoorEdges& s, std::string_view text) { NoticeText(*s.Events, text); }

}  // namespace quiv
