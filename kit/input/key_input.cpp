#include "kit/input/key_input.h"

#include <algorithm>

#include "base/key_codes.h"
#include "kit/bbsfiles/call_slices.h"
#include "kit/comm/fossil.h"
#include "kit/comm/link_slice.h"
#include "kit/input/input_slices.h"
#include "kit/input/multitasker.h"
#include "kit/input/watchdog.h"
#include "kit/res/language.h"
#include "kit/res/res_slices.h"
#include "kit/term/door_output.h"
#include "kit/term/term_slices.h"
#include "kit/util/door_edges.h"
#include "kit/util/idle.h"
#include "kit/util/program_end.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/poller.h"

namespace quiv {
namespace {

constexpr std::uint8_t kF7 = FunctionKeyScan(7);
constexpr std::uint8_t kF8 = FunctionKeyScan(8);
constexpr std::uint8_t kF9 = FunctionKeyScan(9);
constexpr unsigned kMsPerTick = 55;
constexpr int kEscPollMs = 10;

// Forward steps of the tick count since `last`; a step backwards (midnight, or the clock set
// back) counts as none, so a wait is at most one poll longer instead of a day or nothing.
std::uint32_t TicksSince(std::uint32_t& last, std::uint32_t now) {
  const std::uint32_t delta = now >= last ? now - last : 0;
  last = now;
  return delta;
}

// Runs a hot-key handler with hot keys off and no abort keys, and puts both back after it.
class HandlerScope {
 public:
  explicit HandlerScope(KeySlice& keys) : keys_(keys), abortKeys_(std::move(keys.AbortKeys)) {
    keys_.HotKeysEnabled = false;
    keys_.AbortKeys.clear();
  }
  ~HandlerScope() {
    keys_.AbortKeys = std::move(abortKeys_);
    keys_.HotKeysEnabled = true;
  }
  HandlerScope(const HandlerScope&) = delete;
  HandlerScope& operator=(const HandlerScope&) = delete;

 private:
  KeySlice& keys_;
  std::string abortKeys_;
};

void TakeLocalKey(KeySlice& keys, DoorEdges& edges) {
  if (!edges.Console || keys.LocalKeys.size() >= kKeyBufferLimit) return;
  edges.Console->Pump();
  if (!edges.Console->KeyWaiting()) return;
  const auto key = edges.Console->ReadKey();
  if (!key) return;
  if (key->Char != 0) {
    keys.LocalKeys.push_back(static_cast<char>(key->Char));
    return;
  }
  const std::uint8_t scan = key->Scan;
  const bool statusKey = scan >= kScanF1 && scan <= kScanF10;
  if (!(scan >= kScanF1 && scan <= kF7) && scan != kScanF10) {
    const HotKeyHandler handler = scan < kKeyHookCount ? keys.KeyHookTable[scan] : nullptr;
    if (handler && keys.HotKeysEnabled) {
      HandlerScope scope(keys);
      handler();
    } else if (scan != kF8 && scan != kF9) {
      keys.LocalKeys.push_back('\0');
      keys.LocalKeys.push_back(static_cast<char>(scan));
    }
  }
  if (statusKey) edges.Events->StatusPageChosen(static_cast<std::uint8_t>(scan - 0x3A + 10));
}

std::int64_t ReadMs(const DoorEdges& edges) { return edges.Clock->NowMs(); }

bool HoldsEsc(const KeySlice& keys) { return keys.RemoteDecoder.Timed(); }

void FeedRemote(KeySlice& keys, const DoorEdges& edges, std::uint8_t b) {
  keys.RemoteDecoder.Feed(b, keys.RemoteKeys);
  if (HoldsEsc(keys)) keys.RemoteDecoderMs = ReadMs(edges);
}

// A held ESC (or ESC O) is told how long it has waited; after 100 ms without a byte it is a key.
void TimeHeldEsc(KeySlice& keys, const DoorEdges& edges) {
  const std::int64_t now = ReadMs(edges);
  const std::int64_t passed =
      std::clamp<std::int64_t>(now - keys.RemoteDecoderMs, 0, KeyDecoder::kLoneEscMs);
  keys.RemoteDecoderMs = now;
  keys.RemoteDecoder.Elapsed(static_cast<unsigned>(passed), keys.RemoteKeys);
}

// At most one byte, or the rest of a sequence that is already here. A sequence still short
// of bytes stays in the decoder, so a caller can never hold the poll up.
void TakeRemoteKey(KeySlice& keys, const DoorEdges& edges, const CallMode& mode, LinkSlice& link) {
  if (mode.LocalMode) return;
  // Asked even with a full buffer: this is what services the link, so a hang-up is seen
  // while the caller's keys wait unread.
  const bool ready = RemoteCharReady(mode, link);
  if (keys.RemoteKeys.size() >= kKeyBufferLimit) return;
  if (!ready) {
    if (HoldsEsc(keys)) TimeHeldEsc(keys, edges);
    return;
  }
  FeedRemote(keys, edges, ReceiveRemoteChar(mode, link));
  KeyDecoder& d = keys.RemoteDecoder;
  while (d.Pending()) {
    if (RemoteCharReady(mode, link)) {
      FeedRemote(keys, edges, ReceiveRemoteChar(mode, link));
    } else if (d.Current() == KeyDecoder::State::Zero) {
      d.NothingReady();  // the scan code is polled for without delay, then the 0 dropped
    } else {
      break;
    }
  }
}

// An idle minute more is told to the hook; true when the hook ends the call.
bool IdleLimitReached(WatchSlice& watch, const KeySlice& keys) {
  if (static_cast<std::uint16_t>(watch.InactivityTicks - watch.InactivityMark) <= TicksPerMinute) return false;
  watch.InactivityMark = watch.InactivityTicks;
  // A cleared hook means no inactivity limit.
  return keys.InactivityHook &&
         keys.InactivityHook(static_cast<std::uint16_t>(watch.InactivityTicks / TicksPerMinute));
}

void CheckInactivity(WatchSlice& watch, const KeySlice& keys, DoorEdges& edges, LinkSlice& link) {
  if (!IdleLimitReached(watch, keys)) return;
  edges.Events->LogLine("Keyboard inactivity timeout. User disconnected.");
  SetDtr(link, false);
  EndProgram(0);
}

// Before door open, and once the exit handler has begun (its output still polls input, and
// nothing may end the program a second time there), input is the plain local keyboard.
bool Serviced(const CallMode& mode, const EndState& end) { return mode.DoorOpen && !end.ExitHandlerRan; }

bool PlainKeyWaiting(const KeySlice& keys, DoorEdges& edges) {
  if (keys.LocalScanPending >= 0) return true;
  if (!edges.Console) return false;
  edges.Console->Pump();
  return edges.Console->KeyWaiting();
}

// The plain local keyboard: 0 and scan code as two reads.
std::uint8_t ReadPlainKey(KeySlice& keys, DoorEdges& edges) {
  if (keys.LocalScanPending >= 0) {
    const auto scan = static_cast<std::uint8_t>(keys.LocalScanPending);
    keys.LocalScanPending = -1;
    return scan;
  }
  for (;;) {
    if (edges.Console && edges.Console->KeyWaiting()) {
      if (const auto key = edges.Console->ReadKey()) {
        if (key->Char == 0) keys.LocalScanPending = key->Scan;
        return key->Char;
      }
    }
    IdleWait(edges, platform::kTickMs);
  }
}

// One slice of a wait: the time slice given away. While a full buffer leaves its side
// unread, that side's descriptor may stay readable and the poll would return at once; a
// plain delay keeps that from spinning.
void IdleSlice(const KeySlice& keys, DoorEdges& edges) {
  if (keys.LocalKeys.size() >= kKeyBufferLimit || keys.RemoteKeys.size() >= kKeyBufferLimit) {
    RefreshConsole(edges, true);
    edges.Poller.Delay(platform::kTickMs);
  } else if (HoldsEsc(keys)) {
    IdleWait(edges, kEscPollMs);  // the lone ESC is due within 100 ms, not a whole tick
  } else {
    ReleaseTimeSlice(edges);
  }
}

// The next key of the merged stream, one being there: local keys first, but the scan code
// behind a caller's 0 always follows that 0.
std::uint8_t TakeKey(KeySlice& keys) {
  if ((keys.RemoteScanPending && !keys.RemoteKeys.empty()) || keys.LocalKeys.empty()) {
    keys.RemoteScanPending = false;
    const auto key = static_cast<std::uint8_t>(keys.RemoteKeys[0]);
    keys.RemoteKeys.erase(0, 1);
    if (key == 0 && !keys.RemoteKeys.empty()) keys.RemoteScanPending = true;
    keys.LastKeyLocal = false;
    return key;
  }
  const auto key = static_cast<std::uint8_t>(keys.LocalKeys[0]);
  keys.LocalKeys.erase(0, 1);
  keys.LastKeyLocal = true;
  return key;
}

}  // namespace

bool KeyAvailable(const KeyParts& input) {
  if (!Serviced(input.Mode, input.Edges.End)) return PlainKeyWaiting(input.Keys, input.Edges);
  // One clock reading for the whole turn: the watchdog's, which the link's gathering uses too.
  const std::uint32_t now = ReadBiosTicks(input.Edges);
  Watchdog(input, now);
  if (!input.Mode.LocalMode) LinkTurn(input.Link);
  TakeLocalKey(input.Keys, input.Edges);
  TakeRemoteKey(input.Keys, input.Edges, input.Mode, input.Link);
  // A hang-up that servicing the link has just found ends the call in this same poll.
  if (!input.Mode.LocalMode && !CarrierSeen(input.Link)) Watchdog(input, now);
  const bool available = !input.Keys.LocalKeys.empty() || !input.Keys.RemoteKeys.empty();
  if (available) {
    input.Watch.InactivityTicks = 0;
    input.Watch.InactivityMark = 0;
  }
  CheckInactivity(input.Watch, input.Keys, input.Edges, input.Link);
  return available;
}

std::uint8_t GetKey(const KeyParts& input) {
  if (!Serviced(input.Mode, input.Edges.End)) return ReadPlainKey(input.Keys, input.Edges);
  while (!KeyAvailable(input)) IdleSlice(input.Keys, input.Edges);
  return TakeKey(input.Keys);
}

PcKey GetEditKey(const KeyParts& input) {
  const std::uint8_t key = GetKey(input);
  if (key != 0) return {key, 0};
  const bool local = input.Keys.LastKeyLocal;
  const std::uint8_t scan = GetKey(input);
  if (scan == kScanDel && !local) return {kBackspace, 0};
  return {0, scan};
}

void FlushKeys(const KeyParts& input) {
  for (;;) {
    while (KeyAvailable(input)) GetKey(input);
    // A caller's ESC still being timed would become a key just after the flush; its 100 ms
    // are waited out so that it goes with the rest.
    if (!Serviced(input.Mode, input.Edges.End) || !HoldsEsc(input.Keys)) return;
    IdleSlice(input.Keys, input.Edges);
  }
}

std::uint8_t WaitForKeyIn(const KeyParts& input, std::string_view set) {
  for (;;) {
    const std::uint8_t key = GetKey(input);
    if (key == 0) GetKey(input);  // the scan code is discarded
    if (set.find(static_cast<char>(key)) != std::string_view::npos) return key;
  }
}

std::uint32_t PauseTicks(std::uint16_t milliseconds) {
  // Counted in 32 bits: a pause near 65535 ms must not wrap to nothing.
  return (static_cast<std::uint32_t>(milliseconds) + 27) / kMsPerTick;
}

void Pause(const KeyParts& input, std::uint16_t milliseconds) {
  if (!Serviced(input.Mode, input.Edges.End)) {
    PlainDelay(input.Edges, milliseconds);
    return;
  }
  const std::uint32_t ticks = PauseTicks(milliseconds);
  std::uint32_t last = ReadBiosTicks(input.Edges);
  std::uint32_t passed = 0;
  while (passed < ticks) {
    KeyAvailable(input);
    IdleSlice(input.Keys, input.Edges);
    passed += TicksSince(last, ReadBiosTicks(input.Edges));
  }
}

bool DefaultInactivity(OutputSlice& out, LinkSlice& link, const LanguageSlice& language, std::uint16_t minutesIdle) {
  if (minutesIdle == 3) {
    WriteLn(out, GetPrompt(language, 67) + "\a");
  } else if (minutesIdle == 4) {
    WriteLn(out, GetPrompt(language, 66) + "\a");
    WaitOutputDrained(link);
    return true;
  }
  return false;
}

void CheckAbortKey(const KeyParts& input) {
  const std::uint8_t key = GetKey(input);
  if (key == 0) {
    GetKey(input);  // an extended key is dropped whole
    return;
  }
  if (input.Keys.AbortKeys.find(static_cast<char>(key)) == std::string::npos) return;
  input.Keys.AbortKeys.insert(input.Keys.AbortKeys.begin(), '\0');
  std::string& side = input.Keys.LastKeyLocal ? input.Keys.LocalKeys : input.Keys.RemoteKeys;
  side.insert(side.begin(), static_cast<char>(key));
}

}  // namespace quiv
