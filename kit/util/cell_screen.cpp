#include "kit/util/cell_screen.h"

#include <algorithm>
#include <array>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quiv {

namespace {
// Column 1, row 1 gives 0; column 80, row 25 gives 24 * 160 + 158 = 3998, with its attribute in
// the last byte, 3999. Callers must pass a position on the screen.
constexpr int Offset(int column, int row) {  // 1-based absolute
  return (row - 1) * CellScreen::kColumns * 2 + (column - 1) * 2;
}
}  // namespace

CellScreen::CellScreen() {
  TextAttr.Follow(this);
  for (int i = 0; i < kBytes; i += 2) {
    cells_[i] = ' ';
    cells_[i + 1] = 0x07;
  }
}

CellScreen::CellScreen(const CellScreen& other) {
  TextAttr.Follow(this);
  *this = other;
}

CellScreen& CellScreen::operator=(const CellScreen& other) {
  if (this == &other) return *this;
  other.Sync();
  other.Unrotate();
  Sync();
  Unrotate();
  TextAttr = other.TextAttr.Unsynced();
  cells_ = other.cells_;
  left_ = other.left_;
  top_ = other.top_;
  right_ = other.right_;
  bottom_ = other.bottom_;
  curX_ = other.curX_;
  curY_ = other.curY_;
  generation_ = other.generation_;
  bells_ = other.bells_;
  return *this;
}

void CellScreen::ClearWindowUnsynced() {
  turned_ = 0;
  for (int r = top_; r <= bottom_; ++r) FillRow(r, left_, right_);
  curX_ = left_;
  curY_ = top_;
  Touch();
}

void CellScreen::Window(int left, int top, int right, int bottom) {
  Sync();
  Unrotate();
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
  Sync();
  const int x = left_ + column - 1;
  const int y = top_ + row - 1;
  if (column < 1 || row < 1 || x > right_ || y > bottom_) return;
  curX_ = x;
  curY_ = y;
  Touch();
}

void CellScreen::FillRow(int row, int fromColumn, int toColumn) {
  const std::uint8_t attr = TextAttr.Unsynced();
  std::uint8_t* cell = &cells_[Offset(fromColumn, Stored(row))];
  // A cell as one 16-bit store: the compiler turns the loop into wide stores.
  const std::uint8_t blank[2] = {' ', attr};
  std::uint16_t pair;
  std::memcpy(&pair, blank, sizeof pair);
  for (int c = fromColumn; c <= toColumn; ++c, cell += 2) std::memcpy(cell, &pair, sizeof pair);
}

void CellScreen::Unrotate() const {
  if (turned_ == 0) return;
  // The window's rows back in screen order: row top_ is stored turned_ rows further down.
  auto* first = &cells_[Offset(1, top_)];
  std::rotate(first, first + turned_ * kColumns * 2, first + (bottom_ - top_ + 1) * kColumns * 2);
  turned_ = 0;
}

void CellScreen::ScrollUp() {
  Sync();
  const int width = (right_ - left_ + 1) * 2;
  if (width == kColumns * 2) {
    // Whole rows: the window's rows turn one further, nothing moves; the top row stored
    // becomes the new bottom row, blanked below.
    if (++turned_ == bottom_ - top_ + 1) turned_ = 0;
  } else {
    Unrotate();
    for (int r = top_; r < bottom_; ++r)
      std::memmove(&cells_[Offset(left_, r)], &cells_[Offset(left_, r + 1)], width);
  }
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
  Sync();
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
      cells_[Offset(curX_, Stored(curY_))] = ch;
      cells_[Offset(curX_, Stored(curY_)) + 1] = TextAttr.Unsynced();
      if (curX_ < right_) {
        ++curX_;
      } else {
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
  Sync();
  turned_ = 0;  // every row of the window is blanked: the order they are stored in is free
  for (int r = top_; r <= bottom_; ++r) FillRow(r, left_, right_);
  curX_ = left_;
  curY_ = top_;
  Touch();
}

void CellScreen::ClrEol() {
  Sync();
  FillRow(curY_, curX_, right_);
  Touch();
}

// The window's rows from the cursor's down move one: InsLine leaves the cursor's row blank,
// DelLine the bottom row.
void CellScreen::InsLine() { ScrollRect(left_, curY_, right_, bottom_, 1, false); }

void CellScreen::DelLine() { ScrollRect(left_, curY_, right_, bottom_, 1, true); }

namespace {
// The first 2n bytes of 16 set, for n from 0 to 8.
constexpr std::array<std::array<std::uint8_t, 16>, 9> MakeCellMasks() {
  std::array<std::array<std::uint8_t, 16>, 9> m{};
  for (std::size_t n = 0; n < m.size(); ++n)
    for (std::size_t i = 0; i < 2 * n; ++i) m[n][i] = 0xFF;
  return m;
}
alignas(16) constexpr std::array<std::array<std::uint8_t, 16>, 9> kCellMasks = MakeCellMasks();

// n glyphs and their colour into cells: sixteen or eight at a time interleaved with the
// colour in registers. Art's runs between colour changes are mostly a few bytes long, of
// lengths no branch predicts: up to eight go in one masked store of eight cells (the cells
// past the run written back as they were) when eight glyphs may be read and eight cells
// lie inside the screen; else a cell (two bytes) per store.
void PutCells(std::uint8_t* cell, const std::uint8_t* text, std::size_t n, std::size_t readable,
              std::uint8_t attr, const std::uint8_t* cellsEnd) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i colour = _mm_set1_epi8(static_cast<char>(attr));
  for (; i + 16 <= n; i += 16) {
    const __m128i glyphs = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cell + 2 * i), _mm_unpacklo_epi8(glyphs, colour));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cell + 2 * i + 16), _mm_unpackhi_epi8(glyphs, colour));
  }
  if (i + 8 <= n) {
    const __m128i glyphs = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(text + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cell + 2 * i), _mm_unpacklo_epi8(glyphs, colour));
    i += 8;
  }
  if (i < n && readable >= i + 8 && cell + 2 * i + 16 <= cellsEnd) {
    auto* const at = reinterpret_cast<__m128i*>(cell + 2 * i);
    const __m128i mask = _mm_load_si128(reinterpret_cast<const __m128i*>(kCellMasks[n - i].data()));
    const __m128i glyphs = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(text + i));
    const __m128i cells = _mm_unpacklo_epi8(glyphs, colour);
    _mm_storeu_si128(at, _mm_or_si128(_mm_and_si128(mask, cells), _mm_andnot_si128(mask, _mm_loadu_si128(at))));
    return;
  }
#endif
  for (; i < n; ++i) {
    const std::uint8_t pair[2] = {text[i], attr};
    std::memcpy(cell + 2 * i, pair, sizeof pair);
  }
}
}  // namespace

void CellScreen::PutText(const std::uint8_t* text, std::size_t count, std::size_t readable) {
  Sync();
  const std::uint8_t attr = TextAttr.Unsynced();
  if (readable < count) readable = count;
  while (count > 0) {
    // One row segment at a time: the cells up to the window's right edge.
    const std::size_t room = static_cast<std::size_t>(right_ - curX_ + 1);
    const std::size_t n = count < room ? count : room;
    PutCells(&cells_[Offset(curX_, Stored(curY_))], text, n, readable, attr, cells_.data() + cells_.size());
    text += n;
    count -= n;
    readable -= n;
    if (n < room) {
      curX_ += static_cast<int>(n);
    } else {
      curX_ = left_;
      LineFeed();
    }
  }
  Touch();
}

void CellScreen::InsertCell() {
  Sync();
  Unrotate();
  const int cells = kColumns - curX_;
  if (cells > 0)
    std::memmove(&cells_[Offset(curX_ + 1, curY_)], &cells_[Offset(curX_, curY_)], cells * 2);
  Touch();
}

void CellScreen::DeleteCell(std::uint8_t attr) {
  Sync();
  Unrotate();
  const int cells = kColumns - curX_;
  if (cells > 0)
    std::memmove(&cells_[Offset(curX_, curY_)], &cells_[Offset(curX_ + 1, curY_)], cells * 2);
  cells_[Offset(kColumns, curY_)] = ' ';
  cells_[Offset(kColumns, curY_) + 1] = attr;
  Touch();
}

namespace {
// The corners cut to the screen; false when nothing of the rectangle is on it.
bool CutToScreen(int& left, int& top, int& right, int& bottom) {
  left = std::max(left, 1);
  top = std::max(top, 1);
  right = std::min(right, CellScreen::kColumns);
  bottom = std::min(bottom, CellScreen::kRows);
  return left <= right && top <= bottom;
}
}  // namespace

void CellScreen::FillRect(int left, int top, int right, int bottom, std::uint8_t ch,
                          std::uint8_t attr) {
  Sync();
  Unrotate();
  if (!CutToScreen(left, top, right, bottom)) return;
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) {
      cells_[Offset(c, r)] = ch;
      cells_[Offset(c, r) + 1] = attr;
    }
  }
  Touch();
}

void CellScreen::ScrollRect(int left, int top, int right, int bottom, int lines, bool up) {
  Sync();
  Unrotate();
  if (!CutToScreen(left, top, right, bottom) || lines <= 0) return;
  const int height = bottom - top + 1;
  if (lines > height) lines = height;
  const int width = (right - left + 1) * 2;
  if (up) {
    for (int r = top; r + lines <= bottom; ++r)
      std::memmove(&cells_[Offset(left, r)], &cells_[Offset(left, r + lines)], width);
    FillRect(left, bottom - lines + 1, right, bottom, ' ', TextAttr.Unsynced());
  } else {
    for (int r = bottom; r - lines >= top; --r)
      std::memmove(&cells_[Offset(left, r)], &cells_[Offset(left, r - lines)], width);
    FillRect(left, top, right, top + lines - 1, ' ', TextAttr.Unsynced());
  }
  Touch();
}

std::uint8_t CellScreen::CharAt(int column, int row) const {
  Sync();
  Unrotate();
  return cells_[Offset(column, row)];
}
std::uint8_t CellScreen::AttrAt(int column, int row) const {
  Sync();
  Unrotate();
  return cells_[Offset(column, row) + 1];
}

std::string CellScreen::Row(int row) const {
  Sync();
  Unrotate();
  std::string out(kColumns, ' ');
  for (int c = 1; c <= kColumns; ++c) out[c - 1] = static_cast<char>(CharAt(c, row));
  return out;
}

}  // namespace quiv
