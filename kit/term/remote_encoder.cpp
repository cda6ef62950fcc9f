/*
 * Changes colour and cursor on the local screen and sends the caller codes to match. The colour
 * setters alter CurrentAttr and end in ColourTail, which lets SendAttribute send the difference
 * from RemoteAttr, the colour the caller's terminal was last given. Cursor moves are encoded from
 * the local cursor, which stands for the caller's as well, so the two must not drift apart. While
 * the door is not open, colours, moves and clears touch the local side alone. Plain-text callers
 * are moved and erased with ordinary characters through Write.
 */
#include "kit/term/remote_encoder.h"

#include <algorithm>
#include <string>

#include "kit/comm/fossil.h"
#include "kit/term/door_output.h"
#include "kit/term/remote_codes.h"

namespace quiv {

namespace {

TerminalKind Kind(const CallMode& mode) { return mode.Terminal.Kind(); }

// The local attribute follows CurrentAttr even when nothing can be sent. RemoteAttr then stays
// behind, and a later SendAttribute makes up the whole difference in one code.
void ColourTail(const CallMode& mode, LinkSlice& link, ScreenSlice& screen, DoorEdges& edges) {
  edges.Screen.TextAttr = edges.CurrentAttr;
  if (mode.DoorOpen && (mode.Terminal.Codes())) SendAttribute(mode, link, screen, edges);
}

// Moves a plain-text caller's cursor with line breaks, spaces and backspaces, which both
// screens follow. Each loop also stops when a write does not move the local cursor (a window
// smaller than the target), so it can never run for ever.
void PlainMove(OutputSlice& out, const CellScreen& local, int column, int row) {
  // Rows come first because a line break also changes the column; the column loops read the cursor
  // only afterwards. No loop goes up, so a target row above the cursor leaves the row as it is.
  for (int y = local.WhereY(); y < row; ) {
    WriteLn(out);
    const int now = local.WhereY();
    if (now <= y) break;
    y = now;
  }
  for (int x = local.WhereX(); x < column; ) {
    Write(out, ' ');
    const int now = local.WhereX();
    if (now <= x) break;
    x = now;
  }
  for (int x = local.WhereX(); x > column; ) {
    Write(out, '\x08');
    const int now = local.WhereX();
    if (now >= x) break;
    x = now;
  }
}

}  // namespace

// RemoteAttr must change only after the code is built, since it is the starting point of the
// encoding. For a plain caller it stays as it was, because that terminal's colour has not changed.
// An AVATAR command ends insert mode at the terminal, so the local flag is cleared with it.
void SendAttribute(const CallMode& mode, LinkSlice& link, ScreenSlice& screen, DoorEdges& edges) {
  if (screen.RemoteAttr == edges.CurrentAttr) return;
  const TerminalKind kind = Kind(mode);
  if (kind == TerminalKind::Plain) return;  // nothing sent, RemoteAttr stays
  if (kind == TerminalKind::Avatar) screen.InsertMode = 0;
  SendRemoteString(mode, link, EncodeAttribute(screen.RemoteAttr, edges.CurrentAttr, kind));
  screen.RemoteAttr = edges.CurrentAttr;
}

void SetTextColour(const CallMode& mode, LinkSlice& link, ScreenSlice& screen, DoorEdges& edges, std::uint8_t colour) {
  // Bit 7 is blink, so colour 20 becomes 84h; over a current 1Fh the result is 94h, blinking red
  // on blue. The mask 70h below keeps just the background, so a colour under 16 also switches
  // blinking off.
  const std::uint8_t fg = colour >= 16 ? static_cast<std::uint8_t>((colour & 0x0F) | 0x80) : colour;
  edges.CurrentAttr = static_cast<std::uint8_t>((edges.CurrentAttr & 0x70) | fg);
  ColourTail(mode, link, screen, edges);
}

void SetTextAttr(const CallMode& mode, LinkSlice& link, ScreenSlice& screen, DoorEdges& edges, std::uint8_t attr) {
  edges.CurrentAttr = attr;
  ColourTail(mode, link, screen, edges);
}

void SetTextBackground(const CallMode& mode, LinkSlice& link, ScreenSlice& screen, DoorEdges& edges,
                       std::uint8_t colour) {
  // The mask 8Fh keeps blink and the whole foreground; the colour is cut to three bits so that it
  // cannot spill into blink. Background 1 over 07h gives 17h.
  edges.CurrentAttr = static_cast<std::uint8_t>((edges.CurrentAttr & 0x8F) | ((colour & 7) << 4));
  ColourTail(mode, link, screen, edges);
}

// Background and blink stay: 1Fh becomes 17h. An ANSI caller gets ESC[0;44m for that, as
// brightness goes off only through a reset.
void SetLowVideo(const CallMode& mode, LinkSlice& link, ScreenSlice& screen, DoorEdges& edges) {
  edges.CurrentAttr &= 0xF7;
  ColourTail(mode, link, screen, edges);
}

void SetHighVideo(const CallMode& mode, LinkSlice& link, ScreenSlice& screen, DoorEdges& edges) {
  edges.CurrentAttr |= 0x08;
  ColourTail(mode, link, screen, edges);
}

void MoveCursor(const CallMode& mode, const CallRecords& records, LinkSlice& link, ScreenSlice& screen,
                OutputSlice& out, DoorEdges& edges, std::uint8_t column, std::uint8_t row) {
  CellScreen& local = edges.Screen;
  if (!mode.DoorOpen) {
    local.GotoXY(column, row);
    return;
  }
  // A column or row of 0 is taken as 1: no terminal has it, and a plain caller's backspaces
  // could never reach it.
  int c = std::clamp<int>(column, 1, 80);
  // With a status page below 10 the last two rows are out of reach, so row 25 becomes 23. Clamping
  // comes before the comparison with the cursor, so a request for 25 made on row 23 sends nothing.
  int r = std::clamp<int>(row, 1, StatusPage(records) < 10 ? 23 : 25);
  const int x = local.WhereX();
  const int y = local.WhereY();
  if (x == c && y == r) return;
  const TerminalKind kind = Kind(mode);
  // No GotoXY follows here, because the characters written move the local cursor themselves.
  if (kind == TerminalKind::Plain) {
    PlainMove(out, local, c, r);
    return;
  }
  if (kind == TerminalKind::Avatar) screen.InsertMode = 0;
  // The link gets the code directly, which leaves the local cursor alone, so GotoXY must follow
  // with the same clamped target. Without it the next relative move would start from the wrong
  // place.
  SendRemoteString(mode, link, EncodeMove(x, y, c, r, kind));
  local.GotoXY(c, r);
}

void ClearEol(const CallMode& mode, LinkSlice& link, ScreenSlice& screen, OutputSlice& out, DoorEdges& edges) {
  CellScreen& local = edges.Screen;
  local.TextAttr = edges.CurrentAttr;
  local.ClrEol();
  if (!mode.DoorOpen) return;
  switch (Kind(mode)) {
    case TerminalKind::Avatar:
      screen.InsertMode = 0;
      SendRemoteString(mode, link, kAvatarClearEol);
      break;
    case TerminalKind::Ansi:
      SendRemoteString(mode, link, kAnsiClearEol);
      break;
    case TerminalKind::Plain:
      // Up to column 80, which itself is not written (the screen would wrap).
      for (int x = local.WhereX(); x < 80; ) {
        Write(out, ' ');
        const int now = local.WhereX();
        // A write that leaves the cursor where it was ends the loop, as in PlainMove.
        if (now <= x) break;
        x = now;
      }
      break;
  }
}

void ClearScreen(const CallMode& mode, LinkSlice& link, ScreenSlice& screen, OutputSlice& out, DoorEdges& edges) {
  CellScreen& local = edges.Screen;
  local.TextAttr = edges.CurrentAttr;
  if (!mode.DoorOpen) {
    local.ClrScr();
    return;
  }
  // Text still pending in the channel belongs to the old screen and must go out before the clear,
  // or it would appear on the new one.
  FlushOutput(out);
  Write(out, std::string_view(":\x08 \x08", 4));
  // Both clear codes leave the terminal in 03h, so all three attributes are set to that directly.
  // A stale RemoteAttr would make the next colour change start from a wrong base, or be skipped as
  // no change.
  edges.CurrentAttr = 0x03;
  screen.RemoteAttr = 0x03;
  local.TextAttr = 0x03;
  local.ClrScr();
  if (Kind(mode) == TerminalKind::Ansi) {
    SendRemoteString(mode, link, kAnsiClearScreen);
  } else {
    // Plain callers get it too: a terminal that knows no AVATAR still clears on ^L.
    screen.InsertMode = 0;
    SendRemoteString(mode, link, kAvatarClearScreen);
  }
  edges.Events->ScreenCleared();
}

// The repeat code takes three bytes, so shorter runs go out as they are and a count of 0 writes
// nothing. It goes through Write, not straight to the link, so that the local side sees it too.
// The length is given explicitly because ch may be 0.
void RepeatChar(const CallMode& mode, OutputSlice& out, std::uint8_t ch, std::uint8_t count) {
  if (mode.Terminal.Avatar && count > 2) {
    const char code[3] = {'\x19', static_cast<char>(ch), static_cast<char>(count)};
    Write(out, std::string_view(code, 3));
    return;
  }
  if (count > 0) Write(out, std::string(count, static_cast<char>(ch)));
}

}  // namespace quiv
