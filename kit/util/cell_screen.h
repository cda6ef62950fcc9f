// CellScreen: the local 80x25 text screen as colour text video memory holds it (character
// byte, attribute byte, row-major, 4000 bytes), with the Crt-like operations the kit uses.
// Pure data: drawing it on the sysop's terminal is the platform console's job.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace quiv {

class CellScreen;

// Output shown on the screen only when someone looks (kit/term/local_mirror.h): what the
// door wrote is held back, undrawn and uninterpreted, and replayed before anything it could
// have changed is read or written: the cells, the cursor, the window, the colours.
class ScreenBacklog {
 public:
  virtual void Replay() = 0;

 protected:
  ~ScreenBacklog() = default;
};

// A byte of the door's state that held-back output may still change (the colours, AVATAR
// insert mode): reading or writing it brings the screen up to date first, once it follows
// a screen. It reads and assigns as the byte itself.
class HeldByte {
 public:
  constexpr HeldByte(std::uint8_t v = 0) : v_(v) {}  // NOLINT: stands in for a plain byte
  HeldByte(const HeldByte& other) : v_(other.Get()) {}
  HeldByte& operator=(const HeldByte& other) { return *this = other.Get(); }
  HeldByte& operator=(std::uint8_t v) {
    Sync();
    v_ = v;
    return *this;
  }
  HeldByte& operator&=(std::uint8_t mask) { return *this = static_cast<std::uint8_t>(Get() & mask); }
  HeldByte& operator|=(std::uint8_t bits) { return *this = static_cast<std::uint8_t>(Get() | bits); }
  operator std::uint8_t() const { return Get(); }  // NOLINT
  std::uint8_t Get() const {
    Sync();
    return v_;
  }
  // The byte itself, up to date: for a core that works on it in place. No output may be
  // held back while the reference is used (LocalMirror::DrawNow).
  std::uint8_t& Ref() {
    Sync();
    return v_;
  }
  // The held-back output's own access: the byte as it stands, nothing replayed.
  std::uint8_t& Unsynced() { return v_; }
  std::uint8_t Unsynced() const { return v_; }
  void Follow(const CellScreen* screen) { screen_ = screen; }

 private:
  inline void Sync() const;
  const CellScreen* screen_ = nullptr;
  std::uint8_t v_;
};

class CellScreen {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;
  static constexpr int kBytes = kColumns * kRows * 2;

  CellScreen();
  // A copy is of the screen as it stands (its backlog replayed first), without the backlog.
  CellScreen(const CellScreen& other);
  CellScreen& operator=(const CellScreen& other);

  // Output is held back: backlog replays it before the next look at the screen.
  void SetBacklog(ScreenBacklog* backlog) { backlog_ = backlog; }
  bool Behind() const { return backlog_ != nullptr; }
  void Sync() const {
    if (backlog_) {
      ScreenBacklog* b = backlog_;
      backlog_ = nullptr;
      b->Replay();
    }
  }

  // Crt window, absolute 1-based corners; invalid corners are ignored. Homes the cursor.
  void Window(int left, int top, int right, int bottom);
  int WindowLeft() const {
    Sync();
    return left_;
  }
  int WindowTop() const {
    Sync();
    return top_;
  }
  int WindowRight() const {
    Sync();
    return right_;
  }
  int WindowBottom() const {
    Sync();
    return bottom_;
  }

  // Cursor, 1-based and relative to the window; a position outside the window is ignored.
  void GotoXY(int column, int row);
  int WhereX() const {
    Sync();
    return curX_ - left_ + 1;
  }
  int WhereY() const {
    Sync();
    return curY_ - top_ + 1;
  }
  // Absolute 1-based cursor position on the 80x25 screen.
  int CursorX() const {
    Sync();
    return curX_;
  }
  int CursorY() const {
    Sync();
    return curY_;
  }

  HeldByte TextAttr = 0x07;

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
  // would write them one by one. readable: how many bytes from text may be read (count or
  // more; more lets short runs go in whole blocks).
  void PutText(const std::uint8_t* text, std::size_t count, std::size_t readable = 0);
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

  // The held-back output's own view, nothing replayed: the window's width, and a clear of
  // the window as ClrScr leaves it.
  bool WindowIsFullWidth() const { return left_ == 1 && right_ == kColumns; }
  void ClearWindowUnsynced();

  // Direct video memory: cell (column, row), 0-based, at offset row*160 + column*2.
  std::span<std::uint8_t, kBytes> Memory() {
    Sync();
    Unrotate();
    return cells_;
  }
  std::span<const std::uint8_t, kBytes> Memory() const {
    Sync();
    Unrotate();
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
  // A full-width window scrolls by turning its rows, not moving them: screen row r of the
  // window is stored turned_ rows further down, wrapping inside the window. Everything but
  // writing text, clearing and scrolling puts them back in order first (Unrotate).
  int Stored(int row) const {
    if (turned_ == 0 || row < top_ || row > bottom_) return row;
    const int k = row - top_ + turned_;
    const int h = bottom_ - top_ + 1;
    return top_ + (k >= h ? k - h : k);
  }
  void Unrotate() const;
  void LineFeed();

  mutable std::array<std::uint8_t, kBytes> cells_{};  // Unrotate reorders, also for a reader
  mutable int turned_ = 0;
  int left_ = 1, top_ = 1, right_ = kColumns, bottom_ = kRows;
  int curX_ = 1, curY_ = 1;
  std::uint64_t generation_ = 0;
  unsigned bells_ = 0;
  mutable ScreenBacklog* backlog_ = nullptr;
};

inline void HeldByte::Sync() const {
  if (screen_) screen_->Sync();
}

}  // namespace quiv
