// The input poll (the kit's heartbeat) and the merged key stream of both keyboards. Each
// KeyAvailable runs a watchdog pass, takes at most one sysop key (hot keys and F1-F10 go to
// their handlers), at most one caller byte or sequence, and checks the inactivity limit.
// Keys are single bytes; an extended key is 0 followed by its scan code.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/pc_key.h"
#include "kit/bbsfiles/call_slices.h"
#include "kit/comm/link_slice.h"
#include "kit/input/input_slices.h"
#include "kit/input/key_parts.h"
#include "kit/res/res_slices.h"
#include "kit/term/term_slices.h"
#include "kit/util/door_edges.h"

namespace quiv {

// A type-ahead buffer takes keys only while it holds fewer than this many bytes.
inline constexpr std::size_t kKeyBufferLimit = 250;

// Every key call takes the input's KeyParts (key_parts.h): its own parts and what a poll
// works through, made once by the door's assembly.

// One poll (above); true when a key from either keyboard is waiting. Never waits.
bool KeyAvailable(const KeyParts& input);
// Waits (idling, never spinning) for a key and takes it: local keys first, but the scan code
// behind a caller's 0 always follows that 0.
std::uint8_t GetKey(const KeyParts& input);
// A key for an edit field: as GetKey, but an extended key comes whole (Char 0 and its Scan),
// and the caller's Del is the Backspace (08h) it was typed as: most telnet clients and
// terminals send 7Fh for Backspace, which the key stream gives as Del.
PcKey GetEditKey(const KeyParts& input);
// Drops every key waiting on both keyboards (a caller's ESC still being timed included).
void FlushKeys(const KeyParts& input);
// Reads keys until one is in set (exact); an extended key counts as its 0.
std::uint8_t WaitForKeyIn(const KeyParts& input, std::string_view set);
// Waits about that long in 55 ms ticks while servicing input.
void Pause(const KeyParts& input, std::uint16_t milliseconds);
// Pause's length in ticks: the nearest whole number of 55 ms ticks.
std::uint32_t PauseTicks(std::uint16_t milliseconds);
// The default InactivityHook (door open binds it): a warning at 3 idle minutes, and at 4 the
// last notice, drained, and true (the call ends).
bool DefaultInactivity(OutputSlice& out, LinkSlice& link, const LanguageSlice& language, std::uint16_t minutesIdle);

// A key waiting while a display with abort keys runs (the output looks between
// characters): one of them marks the abort and is put back for the display routine to
// read; any other key is lost.
void CheckAbortKey(const KeyParts& input);
}  // namespace quiv
