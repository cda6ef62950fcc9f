// The two local interpreters on the road of a character, as the kit calls them: AVATAR
// capture (codes collected, carried out locally and sent whole; avatar_interpreter.h) and the
// local ANSI interpreter (ansi_interpreter.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "kit/bbsfiles/call_slices.h"
#include "kit/comm/link_slice.h"
#include "kit/term/term_slices.h"

namespace quiv {
// The text that continues on the output road for ch (ch itself, nothing, or the bytes of
// something that was no code).
std::string AvatarCollect(const CallMode& mode, const CallRecords& records, LinkSlice& link, ScreenSlice& screen,
                          OutputSlice& out, DoorEdges& edges, std::uint8_t ch);
// Shows or interprets one character on the local screen.
void AnsiLocalChar(ScreenSlice& screen, DoorEdges& edges, std::uint8_t ch);
// The same for each character of text in turn, with runs of plain text written at once.
void AnsiLocalText(ScreenSlice& screen, DoorEdges& edges, std::string_view text);
}  // namespace quiv
