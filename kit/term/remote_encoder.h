// Colour and cursor changes the kit makes itself: the local screen changes directly and the
// caller gets the shortest fitting ANSI or AVATAR code (plain callers get none).
#pragma once

#include <cstdint>

#include "kit/term/term_slices.h"

namespace quiv {
// Sends the caller the code from RemoteAttr to CurrentAttr, if they differ.
void SendAttribute(TermState& s);
// Sets the foreground colour 0-15 (16 and more: that colour minus 16, blinking).
void SetTextColour(TermState& s, std::uint8_t colour);
// Sets the whole attribute (foreground, background, blink) at once.
void SetTextAttr(TermState& s, std::uint8_t attr);
// Sets the background colour 0-7.
void SetTextBackground(TermState& s, std::uint8_t colour);
// Clears the bright bit of the foreground.
void SetLowVideo(TermState& s);
// Sets the bright bit of the foreground.
void SetHighVideo(TermState& s);
// Moves both cursors to (column, row), 1-based; a plain caller's with line ends, spaces and
// backspaces (it cannot go up or left of its line start).
void MoveCursor(TermState& s, std::uint8_t column, std::uint8_t row);
// Clears from the cursor to the end of its line in the current colour.
void ClearEol(TermState& s);
// Clears both screens and homes the cursor; the colour becomes cyan (03h).
void ClearScreen(TermState& s);
// Writes ch count times, as one AVATAR repeat code when the caller has AVATAR.
void RepeatChar(TermState& s, std::uint8_t ch, std::uint8_t count);
}  // namespace quiv
