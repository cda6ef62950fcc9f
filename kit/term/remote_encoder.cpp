#include "kit/term/remote_encoder.h"

#include <algorithm>
#include <string>

#include "kit/comm/fossil.h"
#include "kit/term/door_output.h"
#include "kit/term/remote_codes.h"

namespace quiv {

namespace {

TerminalKind Kind(const TermState& s) { return TerminalKindOf(s.AnsiOn, s.AvatarOn); }

void ColourTail(TermState& s) {
  s.Screen.TextAttr = s.CurrentAttr;
  if (s.DoorOpen && (s.AnsiOn || s.AvatarOn)) SendAttribute(s);
}

// Moves a plain-text caller's cursor with line breaks, spaces and backspaces, which both
// screens follow. Each loop also stops when a write does not move the local cursor (a window
// smaller than the target), so it can never run for ever.
void PlainMove(TermState& s, int column, int row) {
  for (int y = s.Screen.WhereY(); y < row; ) {
    WriteLn(s);
    const int now = s.Screen.WhereY();
    if (now <= y) break;
    y = now;
  }
  for (int x = s.Screen.WhereX(); x < column; ) {
    Write(s, ' ');
    const int now = s.Screen.WhereX();
    if (now <= x) break;
    x = now;
  }
  for (int x = s.Screen.WhereX(); x > column; ) {
    Write(s, '\x08');
    const int now = s.Screen.WhereX();
    if (now >= x) break;
    x = now;
  }
}

}  // namespace

void SendAttribute(TermState& s) {
  if (s.RemoteAttr == s.CurrentAttr) return;
  const TerminalKind kind = Kind(s);
  if (kind == TerminalKind::Plain) return;  // nothing sent, RemoteAttr stays
  if (kind == TerminalKind::Avatar) s.InsertMode = 0;
  SendRemoteString(s, s, EncodeAttribute(s.RemoteAttr, s.CurrentAttr, kind));
  s.RemoteAttr = s.CurrentAttr;
}

void SetTextColour(TermState& s, std::uint8_t colour) {
  const std::uint8_t fg = colour >= 16 ? static_cast<std::uint8_t>((colour & 0x0F) | 0x80) : colour;
  s.CurrentAttr = static_cast<std::uint8_t>((s.CurrentAttr & 0x70) | fg);
  ColourTail(s);
}

void SetTextAttr(TermState& s, std::uint8_t attr) {
  s.CurrentAttr = attr;
  ColourTail(s);
}

void SetTextBackground(TermState& s, std::uint8_t colour) {
  s.CurrentAttr = static_cast<std::uint8_t>((s.CurrentAttr & 0x8F) | ((colour & 7) << 4));
  ColourTail(s);
}

void SetLowVideo(TermState& s) {
  s.CurrentAttr &= 0xF7;
  ColourTail(s);
}

void SetHighVideo(TermState& s) {
  s.CurrentAttr |= 0x08;
  ColourTail(s);
}

void MoveCursor(TermState& s, std::uint8_t column, std::uint8_t row) {
  if (!s.DoorOpen) {
    s.Screen.GotoXY(column, row);
    return;
  }
  // A column or row of 0 is taken as 1: no terminal has it, and a plain caller's backspaces
  // could never reach it.
  int c = std::clamp<int>(column, 1, 80);
  int r = std::clamp<int>(row, 1, StatusPage(s) < 10 ? 23 : 25);
  const int x = s.Screen.WhereX();
  const int y = s.Screen.WhereY();
  if (x == c && y == r) return;
  const TerminalKind kind = Kind(s);
  if (kind == TerminalKind::Plain) {
    PlainMove(s, c, r);
    return;
  }
  if (kind == TerminalKind::Avatar) s.InsertMode = 0;
  SendRemoteString(s, s, EncodeMove(x, y, c, r, kind));
  s.Screen.GotoXY(c, r);
}

void ClearEol(TermState& s) {
  s.Screen.TextAttr = s.CurrentAttr;
  s.Screen.ClrEol();
  if (!s.DoorOpen) return;
  switch (Kind(s)) {
    case TerminalKind::Avatar:
      s.InsertMode = 0;
      SendRemoteString(s, s, kAvatarClearEol);
      break;
    case TerminalKind::Ansi:
      SendRemoteString(s, s, kAnsiClearEol);
      break;
    case TerminalKind::Plain:
      // Up to column 80, which itself is not written (the screen would wrap).
      for (int x = s.Screen.WhereX(); x < 80; ) {
        Write(s, ' ');
        const int now = s.Screen.WhereX();
        if (now <= x) break;
        x = now;
      }
      break;
  }
}

void ClearScreen(TermState& s) {
  s.Screen.TextAttr = s.CurrentAttr;
  if (!s.DoorOpen) {
    s.Screen.ClrScr();
    return;
  }
  FlushOutput(s);
  Write(s, std::string_view(":\x08 \x08", 4));
  s.CurrentAttr = 0x03;
  s.RemoteAttr = 0x03;
  s.Screen.TextAttr = 0x03;
  s.Screen.ClrScr();
  if (Kind(s) == TerminalKind::Ansi) {
    SendRemoteString(s, s, kAnsiClearScreen);
  } else {
    // Plain callers get it too: a terminal that knows no AVATAR still clears on ^L.
    s.InsertMode = 0;
    SendRemoteString(s, s, kAvatarClearScreen);
  }
  s.Events->ScreenCleared();
}

void RepeatChar(TermState& s, std::uint8_t ch, std::uint8_t count) {
  if (s.AvatarOn && count > 2) {
    const char code[3] = {'\x19', static_cast<char>(ch), static_cast<char>(count)};
    Write(s, std::string_view(code, 3));
    return;
  }
  if (count > 0) Write(s, std::string(count, static_cast<char>(ch)));
}

}  // namespace quiv
