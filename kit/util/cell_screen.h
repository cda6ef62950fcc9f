// CellScreen: the local 80x25 text screen as colour text video memory holds it (character
// byte, attribute byte, row-major, 4000 bytes), with the Crt-like operations the kit uses.
// Pure data: drawing it on the sysop's terminal is the platform console's job.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace quiv {

// Output shown on the screen only when someone looks: the local interpreter keeps the cursor
// and colours current and holds the text back; the screen replays it (Replay) before any of
// its cells are read or written.
class ScreenBacklog {
 public:
  virtual void Replay() = 0;

 protected:
  ~ScreenBacklog() = default;
};

class CellScreen {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;
  static constexpr int kBytes = kColumns * kRows * 2;

  CellScreen();
  // A copy is of the cells as they stand (the backlog replayed first), without the backlog.
  CellScreen(const CellScreen& other);
  CellScreen& operator=(const CellScreen& other);

  // Cells behind: backlog replays into them before the next cell operation. Nothing
  // else, cursor and window included, is behind.
  void SetBacklog(ScreenBacklog* backlog) { backlog_ = backlog; }
  bool Behind() const { return backlog_ != nullptr; }
  void Sync() const {
    if (backlog_) {
      ScreenBacklog* b = backlog_;
      backlog_ = nullptr;
      b->Replay();
    }
  }
  // The screen's geometry and text colour, as the interpreter leaves them.
  struct Place {
    int Left, Top, Right, Bottom, X, Y;
    std::uint8_t Attr;
    bool operator==(const Place&) const = default;
  };
  Place Where() const { return {left_, top_, right_, bottom_, curX_, curY_, TextAttr}; }
  void MoveTo(const Place& p);

  // Crt window, absolute 1-based corners; invalid corners are ignored. Homes the cursor.
  void Window(int left, int top, int right, int bottom);
  int WindowLeft() const { return left_; }
  int WindowTop() const { return top_; }
  int WindowRight() const { return right_; }
  int WindowBottom() const { return bottom_; }

  // Cursor, 1-based and relative to the window; a position outside the window is ignored.
  void GotoXY(int column, int row);
  int WhereX() const { return curX_ - left_ + 1; }
  int WhereY() const { return curY_ - top_ + 1; }
  // Absolute 1-based cursor position on the 80x25 screen.
  int CursorX() const { return curX_; }
  int CursorY() const { return curY_; }

  std::uint8_t TextAttr = 0x07;

  // Writes one character: BEL rings, BS steps left inside the window, CR to the window's
  // left edge, LF down (scrolling the window at its bottom); every other byte is a glyph,
  // written with TextAttr, wrapping at the window's right edge.
  void Put(std::uint8_t ch);
  void Write(std::string_view text);
  void ClrScr();
  void ClrEol();
  void InsLine();
  void DelLine();
  // Scrolls window lines [top, bottom] (window-relative) up by one, blank line at bottom.
  void ScrollUp();

  // Fast path for runs of text: every byte is 20h or above (a glyph for Put), written as Put
  // would write them one by one.
  void PutText(const std::uint8_t* text, std::size_t count);
  // Direct cell operations on the cursor's line (absolute position, the window is ignored);
  // the cursor does not move. InsertCell shifts the cursor column through column 79 right by
  // one (column 80 is lost); DeleteCell shifts them left and blanks column 80 in attr.
  void InsertCell();
  void DeleteCell(std::uint8_t attr);
  // Rectangles in absolute 1-based corners, cut at the screen's edges; an empty or inverted
  // rectangle does nothing. ScrollRect moves the rectangle's lines up or down by lines, new
  // lines blank in TextAttr.
  void FillRect(int left, int top, int right, int bottom, std::uint8_t ch, std::uint8_t attr);
  void ScrollRect(int left, int top, int right, int bottom, int lines, bool up);

  // The cursor as Put and PutText would leave it, the cells untouched (output held back);
  // HomeCursor as ClrScr leaves it; ClearWindowCells is ClrScr's cells alone.
  void Advance(std::uint8_t ch);
  void AdvanceText(std::size_t count);
  void HomeCursor() {
    curX_ = left_;
    curY_ = top_;
  }
  void ClearWindowCells();

  // Direct video memory: cell (column, row), 0-based, at offset row*160 + column*2.
  std::span<std::uint8_t, kBytes> Memory() {
    Sync();
    return cells_;
  }
  std::span<const std::uint8_t, kBytes> Memory() const {
    Sync();
    return cells_;
  }
  std::uint8_t CharAt(int column, int row) const;  // 1-based absolute
  std::uint8_t AttrAt(int column, int row) const;  // 1-based absolute
  std::string Row(int row) const;                  // 1-based; the 80 characters of a row

  // Bumped on every change, so a renderer can tell when to draw.
  std::uint64_t Generation() const { return generation_; }
  void Touch() { ++generation_; }
  unsigned Bells() const { return bells_; }

 private:
  void FillRow(int row, int fromColumn, int toColumn);  // absolute 1-based, blank in TextAttr
  void LineFeed();
  void CursorLineFeed() {
    if (curY_ < bottom_) ++curY_;
  }

  std::array<std::uint8_t, kBytes> cells_{};
  int left_ = 1, top_ = 1, right_ = kColumns, bottom_ = kRows;
  int curX_ = 1, curY_ = 1;
  std::uint64_t generation_ = 0;
  unsigned bells_ = 0;
  mutable ScreenBacklog* backlog_ = nullptr;
};

}  // namespace quiv
