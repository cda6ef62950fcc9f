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

void Watchdog(const KeyParts& input, std::uint32_t now) {
  // The exit handler's own output polls input; the call is ending already, and the record
  // it writes back must not change under it.
  if (input.Edges.End.ExitHandlerRan) return;
  CountTicks(input.Watch, now);
  // The link is serviced by every input poll; what it last saw is enough here and costs no
  // system call, so this pass can run after every piece of output. A hang-up signal (the
  // line or the sysop's terminal gone) counts as carrier loss in either mode. In a local
  // call the sysop is the caller: a terminal that hung up without a signal (one named by
  // QUIV_CONSOLE is not the controlling terminal) ends the call the same way.
  const bool callerGone =
      input.Mode.LocalMode ? input.Edges.Console && input.Edges.Console->HungUp() : !CarrierSeen(input.Link);
  if (platform::HangupSignalled() || callerGone) {
    input.Edges.Events->LogLine("Carrier lost.");
    EndProgram(0);
  }
  // SIGTERM or SIGINT: an orderly end, through the exit handler like any other.
  if (platform::TerminateRequested()) EndProgram(0);
  // Once a minute has used the time up, passes nested in its hook count no further minutes:
  // the call is ending, and the record written back must not lose more than that minute.
  while (!input.Watch.TimeUp && input.Watch.MinuteTicks >= TicksPerMinute) {
    // The minute comes off before the hook runs: the hook's output polls input, and the
    // nested pass must see only what is still due.
    input.Watch.MinuteTicks = static_cast<std::uint16_t>(input.Watch.MinuteTicks - TicksPerMinute);
    SetWordField(input.Records, exitinfo::TimeLimit, Word(input.Records, exitinfo::TimeLimit) - 1);
    SetWordField(input.Records, exitinfo::Elapsed, Word(input.Records, exitinfo::Elapsed) + 1);
    const std::uint16_t left = Word(input.Records, exitinfo::TimeLimit);
    input.Watch.TimeUp = left == 0 || left > kTimeLimitWrapped;
    // A cleared hook only skips the warning; the call still ends when the time is up.
    if (input.Keys.TimeWarningHook) input.Keys.TimeWarningHook(left);
    // A page number from the BBS above 245 must not wrap round to a page that is drawn.
    input.Edges.Events->StatusPageChanged(StatusPage(input.Records));
    // Read again: a hook may have given time back.
    const std::uint16_t nowLeft = Word(input.Records, exitinfo::TimeLimit);
    input.Watch.TimeUp = nowLeft == 0 || nowLeft > kTimeLimitWrapped;
    if (input.Watch.TimeUp) EndProgram(0);
  }
  input.Edges.Events->LiveFieldsChanged(now);
}

void Watchdog(const KeyParts& input) {
  Watchdog(input, ReadBiosTicks(input.Edges));
}

void AdjustTimeLeft(const KeyParts& input, std::int16_t minutes) {
  int n = minutes;
  while (n != 0) {
    const int step = n < 0 ? -1 : 1;
    SetWordField(input.Records, exitinfo::Elapsed, Word(input.Records, exitinfo::Elapsed) - step);
    SetWordField(input.Records, exitinfo::TimeLimit, Word(input.Records, exitinfo::TimeLimit) + step);
    n -= step;
    Watchdog(input);
  }
}

void DefaultTimeWarning(OutputSlice& out, LinkSlice& link, const LanguageSlice& language, std::uint16_t minutesLeft) {
  if (minutesLeft >= 1 && minutesLeft <= 3) {
    WriteLn(out, GetPrompt(language, 65) + " " + IntToStr(minutesLeft) + " " + GetPrompt(language, 40) + "!\a");
  } else if (minutesLeft == 0) {
    WriteLn(out, GetPrompt(language, 64));
    // The notice must leave the modem before the call is ended.
    WaitOutputDrained(link);
  }
}

}  // namespace quiv
