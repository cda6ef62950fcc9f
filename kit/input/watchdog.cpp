#include "kit/input/watchdog.h"

#include <algorithm>
#include <string>

#include "kit/comm/fossil.h"
#include "kit/res/language.h"
#include "kit/term/door_output.h"
#include "kit/util/program_end.h"
#include "kit/util/screen_helpers.h"
#include "kit/util/strings.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/signals.h"

namespace quiv {
namespace {

std::uint16_t Word(const CallRecords& records, const Field& f) { return GetWord(records.ExitInfo.Bytes, f); }
void SetWordField(CallRecords& records, const Field& f, int v) {
  SetWord(records.ExitInfo.Bytes, f, static_cast<std::uint16_t>(v));
}
}  // namespace

std::uint32_t ReadBiosTicks(const DoorEdges& edges) { return edges.Clock->Ticks(); }

void CountTicks(WatchSlice& watch, std::uint32_t now) {
  const auto last = static_cast<std::int32_t>(watch.LastBiosTicks);
  // A step backwards (midnight) is not counted, and the first reading only starts the count.
  if (static_cast<std::int32_t>(now) > last && last > 0) {
    const auto delta = static_cast<std::uint16_t>(now - watch.LastBiosTicks);
    watch.InactivityTicks = static_cast<std::uint16_t>(watch.InactivityTicks + delta);
    if (!watch.ClockFrozen) watch.MinuteTicks = static_cast<std::uint16_t>(watch.MinuteTicks + delta);
  }
  watch.LastBiosTicks = now;
}

void CountTicks(WatchSlice& watch, const DoorEdges& edges) { CountTicks(watch, ReadBiosTicks(edges)); }

void Watchdog(InputState& s, std::uint32_t now) {
  // The exit handler's own output polls input; the call is ending already, and the record
  // it writes back must not change under it.
  if (s.ExitHandlerRan) return;
  CountTicks(s, now);
  // The link is serviced by every input poll; what it last saw is enough here and costs no
  // system call, so this pass can run after every piece of output. A hang-up signal (the
  // line or the sysop's terminal gone) counts as carrier loss in either mode. In a local
  // call the sysop is the caller: a terminal that hung up without a signal (one named by
  // QUIV_CONSOLE is not the controlling terminal) ends the call the same way.
  const bool callerGone = s.LocalMode ? s.Console && s.Console->HungUp() : !CarrierSeen(s);
  if (platform::HangupSignalled() || callerGone) {
    s.Events->LogLine("Carrier lost.");
    EndProgram(0);
  }
  // SIGTERM or SIGINT: an orderly end, through the exit handler like any other.
  if (platform::TerminateRequested()) EndProgram(0);
  // Once a minute has used the time up, passes nested in its hook count no further minutes:
  // the call is ending, and the record written back must not lose more than that minute.
  while (!s.TimeUp && s.MinuteTicks >= TicksPerMinute) {
    // The minute comes off before the hook runs: the hook's output polls input, and the
    // nested pass must see only what is still due.
    s.MinuteTicks = static_cast<std::uint16_t>(s.MinuteTicks - TicksPerMinute);
    SetWordField(s, exitinfo::TimeLimit, Word(s, exitinfo::TimeLimit) - 1);
    SetWordField(s, exitinfo::Elapsed, Word(s, exitinfo::Elapsed) + 1);
    const std::uint16_t left = Word(s, exitinfo::TimeLimit);
    s.TimeUp = left == 0 || left > kTimeLimitWrapped;
    // A cleared hook only skips the warning; the call still ends when the time is up.
    if (s.TimeWarningHook) s.TimeWarningHook(left);
    // A page number from the BBS above 245 must not wrap round to a page that is drawn.
    s.Events->StatusPageChanged(StatusPage(s));
    // Read again: a hook may have given time back.
    const std::uint16_t nowLeft = Word(s, exitinfo::TimeLimit);
    s.TimeUp = nowLeft == 0 || nowLeft > kTimeLimitWrapped;
    if (s.TimeUp) EndProgram(0);
  }
  s.Events->LiveFieldsChanged(now);
}

void Watchdog(InputState& s) { Watchdog(s, ReadBiosTicks(s)); }

void AdjustTimeLeft(InputState& s, std::int16_t minutes) {
  int n = minutes;
  while (n != 0) {
    const int step = n < 0 ? -1 : 1;
    SetWordField(s, exitinfo::Elapsed, Word(s, exitinfo::Elapsed) - step);
    SetWordField(s, exitinfo::TimeLimit, Word(s, exitinfo::TimeLimit) + step);
    n -= step;
    Watchdog(s);
  }
}

void DefaultTimeWarning(InputState& s, std::uint16_t minutesLeft) {
  if (minutesLeft >= 1 && minutesLeft <= 3) {
    WriteLn(s, GetPrompt(s, 65) + " " + IntToStr(minutesLeft) + " " + GetPrompt(s, 40) + "!\a");
  } else if (minutesLeft == 0) {
    WriteLn(s, GetPrompt(s, 64));
    // The notice must leave the modem before the call is ended.
    WaitOutputDrained(s);
  }
}

}  // namespace quiv
