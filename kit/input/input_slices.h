// The input's slices of the door's state: the keys (type-ahead, hot keys and the hooks the
// door's assembly sets), the watchdog's clock in BIOS ticks, and what the multitasker check found.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "kit/input/bound_call.h"
#include "kit/input/key_decoder.h"

namespace quiv {

// The door's procedures the input calls: the door's assembly sets them, each bound to the
// parts it works on. They run only when a hot key, a counted minute or an idle minute comes,
// never in a quiet poll.
using HotKeyHandler = BoundCall<void()>;
using TimeWarningProc = BoundCall<void(std::uint16_t minutesLeft)>;
using InactivityProc = BoundCall<bool(std::uint16_t minutesIdle)>;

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

}  // namespace quiv
