#include "kit/term/screen_repaint.h"

#include <algorithm>

namespace quiv {
namespace {

constexpr std::uint8_t kClearedAttr = 0x03;  // what both clear codes leave
// A cursor position no relative move can start from: the encoder then picks an absolute one.
constexpr int kUnknown = -10000;

bool Shows(std::uint8_t ch, std::uint8_t attr) {
  return (ch != ' ' && ch != 0) || (attr & 0x70) != 0;
}

char Sendable(std::uint8_t ch) {
  return static_cast<char>(ch < 0x20 || ch == 0x7F ? ' ' : ch);
}

}  // namespace

std::string RepaintCodes(const CellScreen& screen, int rows, TerminalKind kind, RepaintEnd end) {
  if (kind == TerminalKind::Plain) return {};
  rows = std::clamp(rows, 1, CellScreen::kRows);
  std::string out(kind == TerminalKind::Ansi ? kAnsiClearScreen : kAvatarClearScreen);
  std::uint8_t attr = kClearedAttr;
  int x = 1, y = 1;
  for (int row = 1; row <= rows; ++row) {
    int last = row == rows ? CellScreen::kColumns - 1 : CellScreen::kColumns;
    while (last > 0 && !Shows(screen.CharAt(last, row), screen.AttrAt(last, row))) --last;
    if (last == 0) continue;
    int first = 1;
    while (!Shows(screen.CharAt(first, row), screen.AttrAt(first, row))) ++first;
    out += EncodeMove(x, y, first, row, kind);
    for (int column = first; column <= last; ++column) {
      const std::uint8_t a = screen.AttrAt(column, row);
      out += EncodeAttribute(attr, a, kind);
      attr = a;
      out += Sendable(screen.CharAt(column, row));
    }
    // After column 80 a terminal's cursor may wait to wrap: no move may count from there.
    if (last == CellScreen::kColumns) {
      x = y = kUnknown;
    } else {
      x = last + 1;
      y = row;
    }
  }
  out += EncodeAttribute(attr, end.Attr, kind);
  out += EncodeMove(x, y, end.Column, end.Row, kind);
  return out;
}

}  // namespace quiv
