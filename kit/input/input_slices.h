// The input's slices of the door's state: the keys (type-ahead, hot keys and the hooks the
// door sets), the watchdog's clock in BIOS ticks, and what the multitasker check found.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "kit/input/key_decoder.h"
#include "kit/term/term_slices.h"

namespace quiv {

struct DoorState;
using HotKeyHandler = void (*)(DoorState&);
using TimeWarningProc = void (*)(DoorState&, std::uint16_t minutesLeft);
using InactivityProc = bool (*)(DoorState&, std::uint16_t minutesIdle);

// The door's own procedures above take the whole state, which this layer does not know:
// the input calls them through KeyHooks, which the top layer implements over the whole
// (kit/core/kit_stages.h).
struct InputState;
class KeyHooks {
 public:
  virtual ~KeyHooks() = default;
  virtual void HotKey(InputState& s, HotKeyHandler handler) = 0;
  virtual void TimeWarning(InputState& s, TimeWarningProc hook, std::uint16_t minutesLeft) = 0;
  virtual bool Inactivity(InputState& s, InactivityProc hook, std::uint16_t minutesIdle) = 0;
};

inline constexpr int kKeyHookCount = 151;

struct KeySlice {
  std::string LocalKeys;   // up to 255
  std::string RemoteKeys;  // up to 255
  bool LastKeyLocal = false;
  std::string AbortKeys;  // first character NUL: the display was aborted
  bool HotKeysEnabled = true;
  std::array<HotKeyHandler, kKeyHookCount> KeyHookTable{};
  TimeWarningProc TimeWarningHook = nullptr;
  InactivityProc InactivityHook = nullptr;
  KeyHooks* Hooks = nullptr;  // the kit's own from the start (DoorState sets it), never null
  bool RemoteScanPending = false;
  KeyDecoder RemoteDecoder;           // a caller's sequence held between polls
  std::int64_t RemoteDecoderMs = 0;   // when the held ESC was last timed
  std::int16_t LocalScanPending = -1;  // before door open: the scan code behind a local 0
};

struct WatchSlice {
  std::uint16_t InactivityTicks = 0;
  std::uint16_t InactivityMark = 0;
  std::uint16_t MinuteTicks = 0;
  std::uint32_t LastBiosTicks = 0;
  bool ClockFrozen = false;
  bool TimeUp = false;  // a counted minute used the time up; the call is being ended
};

struct MultitaskerSlice {
  std::uint16_t VideoSegment = 0xB800;
  bool DesqviewPresent = false;
};

// The door's state up to this layer.
struct InputState : TermState, KeySlice, WatchSlice, MultitaskerSlice {};

}  // namespace quiv
