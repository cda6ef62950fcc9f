/*
 * Compares the cell buffer with a copy of what was last sent and returns the escape sequences and
 * glyphs for the difference. The copy, cursor and attribute are updated while the string is built,
 * so the caller must deliver each result whole and in order, or call Invalidate.
 */
#include "platform/console_renderer.h"

#include "base/pc_colours.h"
#include "platform/cp437.h"

namespace quiv::platform {
namespace {
void AppendNumber(std::string& out, int n) { out += std::to_string(n); }

void MoveTo(std::string& out, int column, int row) {
  out += "\x1B[";
  AppendNumber(out, row);
  out += ';';
  AppendNumber(out, column);
  out += 'H';
}
}  // namespace

// The leading 0 clears the previous attribute, so blink does not linger. For example 0x9E splits
// into foreground 6 with the bright bit, background 1 and blink.
std::string ConsoleRenderer::Sgr(std::uint8_t attr) {
  std::string out = "\x1B[0;";
  const int fg = AnsiColourMap[attr & 7];
  AppendNumber(out, (attr & 0x08) ? 90 + fg : 30 + fg);
  out += ';';
  AppendNumber(out, 40 + AnsiColourMap[(attr >> 4) & 7]);
  if (attr & 0x80) out += ";5";
  out += 'm';
  return out;
}

std::string ConsoleRenderer::Frame(std::span<const std::uint8_t, kBytes> cells, int cursorX,
                                   int cursorY) {
  std::string out;
  const bool full = !valid_;
  if (full) {
    out += "\x1B[0m\x1B[2J";
    termAttr_ = -1;
  }
  int termX = -1, termY = -1;  // where the terminal's cursor is; -1 = not known
  bool drew = false;
  for (int row = 1; row <= kRows; ++row) {
    for (int col = 1; col <= kColumns; ++col) {
      // A cell is two bytes, character then attribute: row 2, column 3 starts at 160 + 4 = 164.
      const int off = (row - 1) * kColumns * 2 + (col - 1) * 2;
      const std::uint8_t ch = cells[off];
      const std::uint8_t attr = cells[off + 1];
      if (!full && shown_[off] == ch && shown_[off + 1] == attr) continue;
      if (!drew) {
        out += "\x1B[?25l";  // no cursor flicker while cells are drawn
        drew = true;
      }
      if (termX != col || termY != row) MoveTo(out, col, row);
      if (termAttr_ != attr) {
        out += Sgr(attr);
        termAttr_ = attr;
      }
      // A zero byte would not advance the terminal's cursor, and termX would then be wrong.
      AppendUtf8(out, ch == 0 ? U' ' : Cp437ToUnicode(ch));
      shown_[off] = ch;
      shown_[off + 1] = attr;
      // After the last column the terminal waits to wrap: position again before the next.
      termX = col < kColumns ? col + 1 : -1;
      termY = row;
    }
  }
  if (drew || full || cursorX != shownX_ || cursorY != shownY_) {
    MoveTo(out, cursorX, cursorY);
    if (drew) out += "\x1B[?25h";
    shownX_ = cursorX;
    shownY_ = cursorY;
  }
  valid_ = true;
  return out;
}

}  // namespace quiv::platform
