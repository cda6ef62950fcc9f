// Cross-check of the local ANSI interpreter against libvterm on what terminals agree on:
// generated streams of text, line breaks, cursor moves inside the screen, colours, erase to
// end of line and clear screen. Both screens are compared cell by cell. Deliberate
// differences are kept out of the streams: moves past an edge (we stay, terminals clamp), an
// explicit count of 0 (we do not move), writes into column 80 (we wrap at once, terminals
// defer), ED 2 without a home (we home), and SGR 4, 7, 8, 24, 25, 27 (colours, not effects).
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "kit/term/ansi_interpreter.h"
#include "kit/term/remote_codes.h"
#include "term_test_util.h"

#if QUIV_HAVE_VTERM
#include <vterm.h>
#endif

namespace quiv {
namespace {

// Builds a stream op by op, asking our own interpreter where the cursor is so that every
// move and write stays inside what both terminals treat alike.
class StreamMaker {
 public:
  explicit StreamMaker(unsigned seed) : rng_(seed) {}

  std::string Make(int ops) {
    for (int i = 0; i < ops; ++i) Op();
    return out_;
  }

 private:
  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  void Emit(const std::string& bytes) {
    out_ += bytes;
    AnsiInterpreter(state_, screen_, current_, remote_, insert_).Feed(testing::Bytes(bytes));
  }
  std::string Csi(const std::string& body) { return "\x1B[" + body; }

  void Op() {
    const int x = screen_.WhereX();
    const int y = screen_.WhereY();
    switch (Pick(0, 9)) {
      case 0:
      case 1: {  // text, never into column 80
        const int room = 79 - x + 1;
        if (room <= 0) return Emit("\r\n");
        std::string text;
        for (int n = Pick(1, std::min(room, 24)); n > 0; --n)
          text += static_cast<char>(Pick(0, 5) == 0 ? ' ' : Pick(0x21, 0x7E));
        return Emit(text);
      }
      case 2:
        return Emit(Pick(0, 1) ? "\r\n" : "\n");
      case 3: {  // CUP in its forms
        const int r = Pick(1, 25), c = Pick(1, 79);
        switch (Pick(0, 3)) {
          case 0: return Emit(Csi(std::to_string(r) + ";" + std::to_string(c) + "H"));
          case 1: return Emit(Csi(std::to_string(r) + "H"));
          case 2: return Emit(Csi(";" + std::to_string(c) + "f"));
          default: return Emit(Csi("H"));
        }
      }
      case 4: {  // relative moves that stay inside
        const int dir = Pick(0, 3);
        const int most = dir == 0 ? y - 1 : dir == 1 ? 25 - y : dir == 2 ? 79 - x : x - 1;
        if (most < 1) return;
        const int n = Pick(1, most);
        const std::string count = n == 1 && Pick(0, 1) ? "" : std::to_string(n);
        return Emit(Csi(count + "ABCD"[dir]));
      }
      case 5:
      case 6: {  // colours
        static const int kValues[] = {0, 1, 5, 22, 30, 31, 32, 33, 34, 35, 36, 37,
                                      40, 41, 42, 43, 44, 45, 46, 47};
        std::string list;
        for (int n = Pick(0, 3); n > 0; --n) {
          if (!list.empty()) list += ";";
          list += std::to_string(kValues[Pick(0, std::size(kValues) - 1)]);
        }
        return Emit(Csi(list + "m"));
      }
      case 7:
        return Emit(Csi("K"));
      case 8:
        if (Pick(0, 9) == 0) return Emit(Csi("2J") + Csi("H"));
        return;
      default:
        return Emit(Csi("0m") + "\r\n");
    }
  }

  std::mt19937 rng_;
  std::string out_;
  AnsiState state_;
  CellScreen screen_;
  std::uint8_t current_ = 0x07, remote_ = 0x07, insert_ = 0;
};

#if QUIV_HAVE_VTERM

// PC attribute of a libvterm cell: indexed colours through the colour map, bold as bright.
// (libvterm's own bold-is-bright switch keeps the bright colour after SGR 22, which terminals
// do not, so bold is read as the attribute it is.)
std::uint8_t PcAttr(const VTermScreenCell& cell) {
  int fg = 7, bg = 0;
  const bool bright = cell.attrs.bold != 0;
  if (VTERM_COLOR_IS_INDEXED(&cell.fg) && !VTERM_COLOR_IS_DEFAULT_FG(&cell.fg))
    fg = AnsiColourMap[cell.fg.indexed.idx & 7];
  if (VTERM_COLOR_IS_INDEXED(&cell.bg) && !VTERM_COLOR_IS_DEFAULT_BG(&cell.bg))
    bg = AnsiColourMap[cell.bg.indexed.idx & 7];
  return static_cast<std::uint8_t>(fg | (bright ? 0x08 : 0) | (bg << 4) |
                                   (cell.attrs.blink ? 0x80 : 0));
}

struct Vterm {
  VTerm* vt = vterm_new(25, 80);
  VTermScreen* screen = nullptr;
  Vterm() {
    vterm_set_utf8(vt, 0);
    screen = vterm_obtain_screen(vt);
    vterm_screen_reset(screen, 1);
  }
  ~Vterm() { vterm_free(vt); }
  void Feed(const std::string& bytes) { vterm_input_write(vt, bytes.data(), bytes.size()); }
};

// "" when both screens agree, else the first difference. Blank cells compare by background
// only: what a terminal keeps as the foreground of an erased cell is invisible.
std::string Compare(const CellScreen& ours, const Vterm& theirs) {
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      VTermScreenCell cell{};
      vterm_screen_get_cell(theirs.screen, VTermPos{row - 1, col - 1}, &cell);
      const int theirChar = cell.chars[0] == 0 ? ' ' : static_cast<int>(cell.chars[0]);
      const int ourChar = ours.CharAt(col, row);
      const std::uint8_t theirAttr = PcAttr(cell);
      const std::uint8_t ourAttr = ours.AttrAt(col, row);
      const bool blank = ourChar == ' ';
      const std::uint8_t mask = blank ? 0x70 : 0xFF;
      if (ourChar != theirChar || (ourAttr & mask) != (theirAttr & mask)) {
        char buf[128];
        std::snprintf(buf, sizeof buf, "cell %d,%d: ours '%c' %02X, libvterm '%c' %02X", col,
                      row, ourChar, ourAttr, theirChar, theirAttr);
        return buf;
      }
    }
  }
  return "";
}

TEST(AnsiCrossCheck, GeneratedStreamsMatchLibvterm) {
  for (unsigned seed = 1; seed <= 150; ++seed) {
    SCOPED_TRACE(seed);
    const std::string stream = StreamMaker(seed).Make(400);
    AnsiState state;
    CellScreen ours;
    std::uint8_t current = 0x07, remote = 0x07, insert = 0;
    AnsiInterpreter(state, ours, current, remote, insert).Feed(testing::Bytes(stream));
    Vterm theirs;
    theirs.Feed(stream);
    ASSERT_EQ(Compare(ours, theirs), "");
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(theirs.vt), &pos);
    ASSERT_EQ(ours.WhereX(), pos.col + 1);
    ASSERT_EQ(ours.WhereY(), pos.row + 1);
  }
}

#else

TEST(AnsiCrossCheck, GeneratedStreamsMatchLibvterm) {
  GTEST_SKIP() << "libvterm (libvterm-dev) is not installed";
}

#endif

}  // namespace
}  // namespace quiv
