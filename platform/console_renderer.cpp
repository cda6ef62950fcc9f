/*
 * Turns the 80 by 25 cell buffer into the bytes that bring a terminal up to date, skipping cells
 * that match the copy in shown_. SetRows, SetNote and ClearNote clear valid_ when they change the
 * picture, so that the next Frame erases and redraws everything. Frame records cells as shown
 * before they are written, so its result must reach the terminal whole and in order.
 */
#include "platform/console_renderer.h"

#include <algorithm>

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

std::string ConsoleRenderer::Sgr(std::uint8_t attr) {
  // The leading 0 drops blink and the old colours, so no result depends on the one before. 0x1E
  // splits into foreground 6 with the bright bit, and background 1.
  std::string out = "\x1B[0;";
  const int fg = AnsiColourMap[attr & 7];
  AppendNumber(out, (attr & 0x08) ? 90 + fg : 30 + fg);
  out += ';';
  AppendNumber(out, 40 + AnsiColourMap[(attr >> 4) & 7]);
  if (attr & 0x80) out += ";5";
  out += 'm';
  return out;
}

void ConsoleRenderer::SetRows(int rows) {
  // A size of 0 or less hides nothing; 20 rows hide the top 5.
  const int hidden = rows <= 0 || rows >= kRows ? 0 : kRows - rows;
  if (hidden == hidden_) return;
  hidden_ = hidden;
  valid_ = false;
}

void ConsoleRenderer::SetNote(std::string_view text) {
  note_ = std::string(text.substr(0, kColumns));
  // Frame indexes the note by column up to kColumns, so a short one is filled with spaces.
  note_.resize(kColumns, ' ');
  valid_ = false;
}

void ConsoleRenderer::ClearNote() {
  if (note_.empty()) return;
  note_.clear();
  valid_ = false;
}

std::string ConsoleRenderer::Frame(std::span<const std::uint8_t, kBytes> cells, int cursorX,
                                   int cursorY) {
  constexpr std::uint8_t kNoteAttr = 0x70;  // black on grey, apart from any screen's colours
  std::string out;
  const bool full = !valid_;
  if (full) {
    out += "\x1B[0m\x1B[2J";
    // No attribute byte equals -1, so the first drawn cell sends its colours.
    termAttr_ = -1;
  }
  int termX = -1, termY = -1;  // where the terminal's cursor is; -1 = not known
  bool drew = false;
  // row: the terminal's; shown_ keeps the terminal's cells, the screen's row is row + hidden_.
  for (int row = 1; row <= kRows - hidden_; ++row) {
    for (int col = 1; col <= kColumns; ++col) {
      const int off = (row - 1) * kColumns * 2 + (col - 1) * 2;
      // With 5 rows hidden, terminal row 1 reads from byte 5 * 80 * 2 = 800.
      const int from = off + hidden_ * kColumns * 2;
      const bool note = row == 1 && !note_.empty();
      const std::uint8_t ch = note ? static_cast<std::uint8_t>(note_[static_cast<std::size_t>(col - 1)]) : cells[from];
      const std::uint8_t attr = note ? kNoteAttr : cells[from + 1];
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
      AppendUtf8(out, ch == 0 ? U' ' : Cp437ToUnicode(ch));
      shown_[off] = ch;
      shown_[off + 1] = attr;
      // After the last column the terminal waits to wrap: position again before the next.
      termX = col < kColumns ? col + 1 : -1;
      termY = row;
    }
  }
  // A cursor in a hidden row is held on the top one: row 3 with 5 hidden gives max(1, -2) = 1.
  const int shownY = std::max(1, cursorY - hidden_);
  if (drew || full || cursorX != shownX_ || shownY != shownY_) {
    MoveTo(out, cursorX, shownY);
    if (drew) out += "\x1B[?25h";
    shownX_ = cursorX;
    shownY_ = shownY;
  }
  valid_ = true;
  return out;
}

}  // namespace quiv::platform
