/*
 * Keeps a text screen in memory as pairs of character and attribute bytes, with a cursor confined
 * to a window. Text enters through Write and Put, which draw at the cursor, wrap at the window's
 * right edge and scroll at its bottom. Cursor and window bounds are held as absolute 1-based
 * positions, and GotoXY converts from window-relative ones. Blanked cells take TextAttr, so it
 * matters to clears and scrolls as well as to text.
 */
#include "kit/term/cell_screen.h"

#include <algorithm>
#include <cstring>

namespace quiv {

namespace {
// With 80 columns, column 3 of row 2 is at 160 + 4 = 164.
constexpr int Offset(int column, int row) {  // 1-based absolute
  return (row - 1) * CellScreen::kColumns * 2 + (column - 1) * 2;
}
}  // namespace

CellScreen::CellScreen() {
  for (int i = 0; i < kBytes; i += 2) {
    cells_[i] = ' ';
    cells_[i + 1] = 0x07;
  }
}

// Bounds off the screen or in reverse order change nothing; valid ones also home the cursor, which
// keeps it inside the new window.
void CellScreen::Window(int left, int top, int right, int bottom) {
  if (left < 1 || top < 1 || right > kColumns || bottom > kRows || left > right || top > bottom)
    return;
  left_ = left;
  top_ = top;
  right_ = right;
  bottom_ = bottom;
  curX_ = left_;
  curY_ = top_;
  Touch();
}

void CellScreen::GotoXY(int column, int row) {
  const int x = left_ + column - 1;
  const int y = top_ + row - 1;
  if (column < 1 || row < 1 || x > right_ || y > bottom_) return;
  curX_ = x;
  curY_ = y;
  Touch();
}

void CellScreen::FillRow(int row, int fromColumn, int toColumn) {
  for (int c = fromColumn; c <= toColumn; ++c) {
    cells_[Offset(c, row)] = ' ';
    cells_[Offset(c, row) + 1] = TextAttr;
  }
}

void CellScreen::ScrollUp() {
  const int width = (right_ - left_ + 1) * 2;
  // Top to bottom, so each row is copied up before it is overwritten.
  for (int r = top_; r < bottom_; ++r)
    std::memmove(&cells_[Offset(left_, r)], &cells_[Offset(left_, r + 1)], width);
  FillRow(bottom_, left_, right_);
  Touch();
}

void CellScreen::LineFeed() {
  if (curY_ < bottom_)
    ++curY_;
  else
    ScrollUp();
}

void CellScreen::Put(std::uint8_t ch) {
  switch (ch) {
    case 0x07:  // BEL
      ++bells_;
      return;
    case 0x08:  // BS: never leaves the window's left edge
      if (curX_ > left_) --curX_;
      break;
    case 0x0D:  // CR
      curX_ = left_;
      break;
    case 0x0A:  // LF
      LineFeed();
      break;
    default:
      cells_[Offset(curX_, curY_)] = ch;
      cells_[Offset(curX_, curY_) + 1] = TextAttr;
      if (curX_ < right_) {
        ++curX_;
      } else {
        // The wrap comes at once, not with the next character: a CR LF after a full line moves
        // down a second row.
        curX_ = left_;
        LineFeed();
      }
      break;
  }
  Touch();
}

void CellScreen::Write(std::string_view text) {
  for (char c : text) Put(static_cast<std::uint8_t>(c));
}

void CellScreen::ClrScr() {
  for (int r = top_; r <= bottom_; ++r) FillRow(r, left_, right_);
  curX_ = left_;
  curY_ = top_;
  Touch();
}

void CellScreen::ClrEol() {
  FillRow(curY_, curX_, right_);
  Touch();
}

void CellScreen::InsLine() {
  const int width = (right_ - left_ + 1) * 2;
  // Bottom to top, the reverse of ScrollUp, or the cursor's row would be copied over all those
  // below.
  for (int r = bottom_; r > curY_; --r)
    std::memmove(&cells_[Offset(left_, r)], &cells_[Offset(left_, r - 1)], width);
  FillRow(curY_, left_, right_);
  Touch();
}

void CellScreen::DelLine() {
  const int width = (right_ - left_ + 1) * 2;
  for (int r = curY_; r < bottom_; ++r)
    std::memmove(&cells_[Offset(left_, r)], &cells_[Offset(left_, r + 1)], width);
  FillRow(bottom_, left_, right_);
  Touch();
}

std::uint8_t CellScreen::CharAt(int column, int row) const { return cells_[Offset(column, row)]; }
std::uint8_t CellScreen::AttrAt(int column, int row) const {
  return cells_[Offset(column, row) + 1];
}

std::string CellScreen::Row(int row) const {
  std::string out(kColumns, ' ');
  for (int c = 1; c <= kColumns; ++c) out[c - 1] = static_cast<char>(CharAt(c, row));
  return out;
}

}  // namespace quiv
