// Colour and cursor changes the kit makes itself: the local screen changes directly and the
// caller gets the shortest fitting ANSI or AVATAR code (plain callers get none).
#pragma once

#include <cstdint>

#include "kit/bbsfiles/call_slices.h"
#include "kit/comm/link_slice.h"
#include "kit/term/term_slices.h"

namespace quiv {
// Sends the caller the code from RemoteAttr to CurrentAttr, if they differ.
void SendAttribute(const CallMode& mode, LinkSlice& link, ScreenSlice& screen, DoorEdges& edges);
// Sets the foreground colour 0-15 (16 and more: that colour minus 16, blinking).
void SetTextColour(const CallMode& mode, LinkSlice& link, ScreenSlice& screen, DoorEdges& edges, std::uint8_t colour);
// Sets the whole attribute (foreground, background, blink) at once.
void SetTextAttr(const CallMode& mode, LinkSlice& link, ScreenSlice& screen, DoorEdges& edges, std::uint8_t attr);
// Sets the background colour 0-7.
void SetTextBackground(const CallMode& mode, LinkSlice& link, ScreenSlice& screen, DoorEdges& edges,
                       std::uint8_t colour);
// Clears the bright bit of the foreground.
void SetLowVideo(const CallMode& mode, LinkSlice& link, ScreenSlice& screen, DoorEdges& edges);
// Sets the bright bit of the foreground.
void SetHighVideo(const CallMode& mode, LinkSlice& link, ScreenSlice& screen, DoorEdges& edges);
// Moves both cursors to (column, row), 1-based; a plain caller's with line ends, spaces and
// backspaces (it cannot go up or left of its line start).
void MoveCursor(const CallMode& mode, const CallRecords& records, LinkSlice& link, ScreenSlice& screen,
                OutputSlice& out, DoorEdges& edges, std::uint8_t column, std::uint8_t row);
// Clears from the cursor to the end of its line in the current colour.
void ClearEol(const CallMode& mode, LinkSlice& link, ScreenSlice& screen, OutputSlice& out, DoorEdges& edges);
// Clears both screens and homes the cursor; the colour becomes cyan (03h).
void ClearScreen(const CallMode& mode, LinkSlice& link, ScreenSlice& screen, OutputSlice& out, DoorEdges& edges);
// Writes ch count times, as one AVATAR repeat code when the caller has AVATAR.
void RepeatChar(const CallMode& mode, OutputSlice& out, std::uint8_t ch, std::uint8_t count);
}  // namespace quiv
