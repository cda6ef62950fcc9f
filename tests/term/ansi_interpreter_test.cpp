/*
 * Runs byte streams through the interpreter into an in-memory screen and checks where the cursor,
 * the cells, the colours and the parser state end up. Most tests are tables whose rows each start
 * from a fresh Rig; the others drive one Rig through several feeds, where later steps rely on what
 * earlier ones left. The last test compares results instead of fixed values: the same stream, cut
 * in different places, must leave an equal Outcome.
 */
#include "kit/term/ansi_interpreter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "feed_every_split.h"
#include "term_test_util.h"

namespace quiv {
namespace {

using testing::Bytes;
using testing::RowText;

// Owns all that outlives a single interpreter. Interp() builds a new one for each feed, so a
// sequence cut between two feeds can go on only because its progress is kept in State, and a test
// may change Current or Insert in between.
struct Rig {
  AnsiState State;
  CellScreen Screen;
  std::uint8_t Current = 0x07;
  std::uint8_t Remote = 0x07;
  std::uint8_t Insert = 0;

  AnsiInterpreter Interp() { return AnsiInterpreter(State, Screen, Current, Remote, Insert); }
  void Feed(std::string_view in) { Interp().Feed(Bytes(in)); }
  void FeedBytewise(std::string_view in) {
    // A new interpreter for each byte, the hardest case for state kept anywhere but in the Rig.
    for (char c : in) Interp().Feed(static_cast<std::uint8_t>(c));
  }
};

// Everything a run leaves behind apart from the cells, to compare whole and split feeds.
std::string Snapshot(const Rig& r) {
  std::string out;
  out += static_cast<char>(r.Screen.CursorX());
  out += static_cast<char>(r.Screen.CursorY());
  out += static_cast<char>(r.Current);
  out += static_cast<char>(r.Remote);
  out += static_cast<char>(r.State.AnsiEscActive);
  out += static_cast<char>(r.State.AnsiParamIndex);
  // The whole parameter store goes in, unused slots too, so a stale value left by one way of
  // splitting shows as a difference even when the screens agree.
  out.append(reinterpret_cast<const char*>(r.State.AnsiParams.data()), r.State.AnsiParams.size());
  return out;
}

struct CursorRow {
  // X is the expected column and Y the expected row, both from 1, while the sequences themselves
  // give the row first.
  const char* Name;
  std::string In;
  int X, Y;
};

// Most rows first go to row 5, column 10, so that a refused move (still 10,5) can be told from a
// jump home (1,1). A move that would leave the screen is dropped whole, not shortened: from row 5,
// 4A reaches row 1, but 5A would need row 0 and leaves the cursor on row 5.
TEST(AnsiInterpreter, CursorCommands) {
  // In the row without "[", parameter 2 still holds 10, so the digit 3 makes it 10 * 10 + 3 = 103
  // and the 4 goes to parameter 3. H then reads row 5, column 103, which is off the screen, and
  // the cursor stays.
  const CursorRow rows[] = {
      {"CUP row;column", "\x1B[5;10H", 10, 5},
      {"CUP without parameters homes", "\x1B[5;10H\x1B[H", 1, 1},
      {"CUP with empty parameters homes", "\x1B[5;10H\x1B[;H", 1, 1},
      {"HVP is the same", "\x1B[7;3f", 3, 7},
      {"CUP outside the screen stays", "\x1B[5;10H\x1B[26;1H", 10, 5},
      {"CUP column 81 stays", "\x1B[5;10H\x1B[1;81H", 10, 5},
      {"CUP zero row and column are 1", "\x1B[5;10H\x1B[0;0H", 1, 1},
      {"CUU explicit 0 does not move", "\x1B[5;10H\x1B[0A", 10, 5},
      {"CUU default 1", "\x1B[5;10H\x1B[A", 10, 4},
      {"CUU past the top is not made", "\x1B[5;10H\x1B[9A", 10, 5},
      {"CUU to row 1", "\x1B[5;10H\x1B[4A", 10, 1},
      {"CUU by the row number is not made", "\x1B[5;10H\x1B[5A", 10, 5},
      {"CUD", "\x1B[5;10H\x1B[3B", 10, 8},
      {"CUD to the last row", "\x1B[1;1H\x1B[24B", 1, 25},
      {"CUD past the bottom is not made", "\x1B[1;1H\x1B[25B", 1, 1},
      {"CUF", "\x1B[5;10H\x1B[C", 11, 5},
      {"CUF to column 80", "\x1B[79C", 80, 1},
      {"CUF past the edge is not made", "\x1B[80C", 1, 1},
      {"CUB", "\x1B[5;10H\x1B[9D", 1, 5},
      {"CUB past the edge is not made", "\x1B[5;10H\x1B[10D", 10, 5},
      {"save and restore", "\x1B[5;10H\x1B[s\x1B[20;70H\x1B[u", 10, 5},
      {"restore before any save stays", "\x1B[5;10H\x1B[u", 10, 5},
      {"no [ needed after ESC", "\x1B" "3;4H", 4, 3},
      // Without "[" nothing is cleared: 3 is appended to the 10 of parameter 2.
      {"without [ the old parameters go on", "\x1B[5;10H\x1B" "3;4H", 10, 5},
      {"ESC inside a sequence starts anew", "\x1B[5;\x1B[2;3H", 3, 2},
  };
  for (const CursorRow& row : rows) {
    SCOPED_TRACE(row.Name);
    Rig r;
    r.Feed(row.In);
    EXPECT_EQ(r.Screen.WhereX(), row.X);
    EXPECT_EQ(r.Screen.WhereY(), row.Y);
    // A refused move must end its sequence too, or the text after it would be taken for
    // parameters.
    EXPECT_FALSE(r.State.AnsiEscActive);
  }
}

TEST(AnsiInterpreter, CursorMovesStayInsideTheStatusBarWindow) {
  Rig r;
  // The window leaves out rows 24 and 25. Row 24 exists on the screen but is refused, and 22 down
  // from row 1 just reaches row 23.
  r.Screen.Window(1, 1, 80, 23);
  r.Feed("\x1B[24;1H");
  EXPECT_EQ(r.Screen.WhereY(), 1);
  r.Feed("\x1B[22B");
  EXPECT_EQ(r.Screen.WhereY(), 23);
  r.Feed("\x1B[B");
  EXPECT_EQ(r.Screen.WhereY(), 23);
}

struct SgrRow {
  const char* Name;
  std::uint8_t Current, Remote;
  std::string In;
  // Expected in both Current and Remote once the sequence is done.
  std::uint8_t WantCurrent;
};

// In the attribute byte bits 0-2 are the foreground, bit 3 bright, bits 4-6 the background and bit
// 7 blink. ANSI and PC number red and blue the other way round: from 0x07, 1 gives 0x0F, 33 gives
// 0x0E (ANSI 3 is PC 6) and 44 gives 0x1E (ANSI 4 is PC 1).
TEST(AnsiInterpreter, SelectGraphicRendition) {
  const SgrRow rows[] = {
      {"bright yellow on blue", 0x07, 0x07, "\x1B[1;33;44m", 0x1E},
      {"blink and red", 0x07, 0x07, "\x1B[5;31m", 0x84},
      {"blink off takes the remote foreground", 0x07, 0x07, "\x1B[5;31m\x1B[25m", 0x04},
      {"25 uses the remote attribute before the sequence", 0x84, 0x0E, "\x1B[25m", 0x0E},
      {"no parameter resets", 0x9F, 0x9F, "\x1B[m", 0x07},
      {"0 resets", 0xCE, 0xCE, "\x1B[0m", 0x07},
      {"bright off with 2 and 22", 0x1F, 0x1F, "\x1B[2m", 0x17},
      {"22", 0x1F, 0x1F, "\x1B[22m", 0x17},
      {"underline shows as blue", 0x4F, 0x4F, "\x1B[4m", 0x41},
      {"reverse", 0x0F, 0x0F, "\x1B[7m", 0x70},
      {"concealed", 0x1F, 0x1F, "\x1B[8m", 0x00},
      {"24 grey foreground", 0x1C, 0x1C, "\x1B[24m", 0x17},
      {"27 grey on black", 0x1C, 0x1C, "\x1B[27m", 0x07},
      {"foreground keeps bright and blink", 0x8F, 0x8F, "\x1B[32m", 0x8A},
      {"foreground keeps background", 0x47, 0x47, "\x1B[36m", 0x43},
      {"background keeps the rest", 0x8E, 0x8E, "\x1B[45m", 0xDE},
      {"colour maps swap red and blue", 0x07, 0x07, "\x1B[34;41m", 0x41},
      {"unknown values do nothing", 0x1E, 0x1E, "\x1B[3;6;38;48;90;255m", 0x1E},
      {"later parameters win", 0x07, 0x07, "\x1B[31;32;33m", 0x06},
      {"parameter 255 is kept and ignored", 0x1E, 0x1E, "\x1B[255m", 0x1E},
  };
  for (const SgrRow& row : rows) {
    SCOPED_TRACE(row.Name);
    Rig r;
    // The two are set apart because 25 takes its foreground, bright included, from Remote: with
    // Current 0x84 and Remote 0x0E the result is 0x0E, not 0x04.
    r.Current = row.Current;
    r.Remote = row.Remote;
    r.Feed(row.In);
    EXPECT_EQ(r.Current, row.WantCurrent);
    EXPECT_EQ(r.Remote, row.WantCurrent);
  }
}

struct TextRow {
  const char* Name;
  std::string In;
  std::string WantRow1;  // the row's first 12 characters
  std::uint8_t WantCurrent;
};

// What counts is how much of a bad sequence is swallowed. In 256 the digit 6 would pass 255, so
// the sequence ends there and "m" is already text. In 1;300 the same happens at the last 0, and
// the 1 stored before it is not applied: the colour stays 0x07.
TEST(AnsiInterpreter, BrokenAndUnknownSequences) {
  const TextRow rows[] = {
      {"digit overflow ends the sequence, rest is text", "\x1B[256mX", "mX          ", 0x07},
      // Private sequences of today's art and hosts (cursor off/on, wrap, mouse): dropped whole.
      {"private ?25l read to its final byte", "\x1B[?25lX\x1B[?25hY", "XY          ", 0x07},
      {"private ?7h, ?1000;1006h", "\x1B[?7hX\x1B[?1000;1006hY", "XY          ", 0x07},
      {"private = and > prefixes", "\x1B[=7hX\x1B[>0cY\x1B[>4;2mZ", "XYZ         ", 0x07},
      {"private m changes no colour", "\x1B[?1;31mX", "X           ", 0x07},
      {"private with an intermediate", "\x1B[?2004$pX", "X           ", 0x07},
      {"ESC inside a private sequence starts over", "\x1B[?25\x1B[31mX", "X           ", 0x04},
      {"? after a parameter still ends the sequence", "\x1B[1?7hX", "7hX         ", 0x07},
      {"unknown letter ends the sequence unshown", "\x1B[5ZX", "X           ", 0x07},
      {"known no-op letters are not shown", "\x1B[6n\x1B[R\x1B[P\x1B[h\x1B[l\x1B[@X",
       "X           ", 0x07},
      {"ESC ESC is one sequence", "\x1B\x1B[31mX", "X           ", 0x04},
      {"text after a finished sequence", "A\x1B[1mB", "AB          ", 0x0F},
      {"overflow in the second parameter", "\x1B[1;300mZ", "mZ          ", 0x07},
  };
  for (const TextRow& row : rows) {
    SCOPED_TRACE(row.Name);
    Rig r;
    r.Feed(row.In);
    // Twelve characters are compared, so stray bytes printed after the expected text are caught as
    // well.
    EXPECT_EQ(RowText(r.Screen, 1, 12), row.WantRow1);
    EXPECT_EQ(r.Current, row.WantCurrent);
    EXPECT_FALSE(r.State.AnsiEscActive);
  }
}

TEST(AnsiInterpreter, MoreParametersThanTheStoreAreIgnored) {
  Rig r;
  std::string in = "\x1B[";
  for (int i = 0; i < 150; ++i) in += "1;";
  in += "44mX";  // the 44 is parameter 151: ignored
  r.Feed(in);
  // The stored 1s only turn on bright, 0x07 to 0x0F; had the 44 counted, this would be 0x1F.
  EXPECT_EQ(r.Current, 0x0F);
  // Parameters are numbered from 1, and the index stops one past the last slot, which marks the
  // rest as having no place to go.
  EXPECT_EQ(r.State.AnsiParamIndex, kAnsiParamCount + 1);
  EXPECT_EQ(r.State.AnsiParams[0], 0);  // the unused slot stays untouched
  EXPECT_EQ(RowText(r.Screen, 1, 2), "X ");

  // 256 and more semicolons never wrap the index back into the store.
  Rig w;
  // Starting from 0x1E makes the reset visible.
  w.Current = 0x1E;
  w.Feed("\x1B[" + std::string(300, ';') + "5m");
  EXPECT_EQ(w.Current, 0x07);  // parameters 1..100 are all 0: reset, the 5 is ignored
}

TEST(AnsiInterpreter, ClearCommands) {
  Rig r;
  // The Q lands in column 3 with 0x1F (bright grey on blue), and K then clears from column 4,
  // where the cursor stands, to column 80.
  r.Feed("ABCDEFGH\r\nIJKL\x1B[1;3H\x1B[1;44mQ\x1B[K");
  EXPECT_EQ(RowText(r.Screen, 1, 9), "ABQ      ");
  EXPECT_EQ(r.Screen.AttrAt(3, 1), 0x1F);
  EXPECT_EQ(r.Screen.AttrAt(4, 1), 0x1F);   // cleared in the current colour
  EXPECT_EQ(r.Screen.AttrAt(80, 1), 0x1F);
  EXPECT_EQ(r.Screen.AttrAt(2, 1), 0x07);

  r.Feed("\x1B[J\x1B[1J\x1B[0J");
  EXPECT_EQ(RowText(r.Screen, 2, 4), "IJKL");  // only 2J clears
  r.Feed("\x1B[2J");
  EXPECT_EQ(RowText(r.Screen, 2, 4), "    ");
  EXPECT_EQ(r.Screen.AttrAt(40, 25), 0x1F);
  EXPECT_EQ(r.Screen.WhereX(), 1);
  EXPECT_EQ(r.Screen.WhereY(), 1);
}

TEST(AnsiInterpreter, InsertAndDeleteLines) {
  Rig r;
  // The cursor is on row 2, so the two new lines push "two" and "three" down to rows 4 and 5.
  r.Feed("one\r\ntwo\r\nthree\x1B[2;1H\x1B[2L");
  EXPECT_EQ(RowText(r.Screen, 1, 5), "one  ");
  EXPECT_EQ(RowText(r.Screen, 2, 5), "     ");
  EXPECT_EQ(RowText(r.Screen, 4, 5), "two  ");
  EXPECT_EQ(RowText(r.Screen, 5, 5), "three");
  // Without a number one line goes: the blank row 2 is removed and "two" moves up from row 4 to
  // row 3.
  r.Feed("\x1B[M");
  EXPECT_EQ(RowText(r.Screen, 3, 5), "two  ");
  r.Feed("\x1B[0M\x1B[0L");  // an explicit 0 does nothing
  EXPECT_EQ(RowText(r.Screen, 3, 5), "two  ");
  r.Feed("\x1B[255M");  // more than the window holds clears to its bottom
  EXPECT_EQ(RowText(r.Screen, 1, 5), "one  ");
  for (int row = 2; row <= 25; ++row) EXPECT_EQ(RowText(r.Screen, row, 5), "     ");
}

TEST(AnsiInterpreter, InsertModeShiftsGlyphsOnly) {
  Rig r;
  r.Feed("0123456789ABCDEFGHIJ");
  r.Feed("\x1B[1;10H");
  // Set directly on the Rig; the next feed works with it.
  r.Insert = 1;
  r.Feed("x");
  EXPECT_EQ(RowText(r.Screen, 1, 22), "012345678x9ABCDEFGHIJ ");
  EXPECT_EQ(r.Screen.WhereX(), 11);
  // After the x the cursor is in column 11. CR, BEL and BS all act while it is still on row 1, so
  // a shift by one of them would show there.
  r.Feed("\r\x07\x08\x0A");  // CR, BEL, BS, LF do not shift
  EXPECT_EQ(RowText(r.Screen, 1, 22), "012345678x9ABCDEFGHIJ ");
  // Column 80's cell is lost to the shift.
  Rig e;
  // Eighty characters fill row 1 and the cursor wraps to row 2, hence the move home before
  // inserting.
  e.Feed(std::string(79, '.') + "Z");
  e.Feed("\x1B[1;1H");
  e.Insert = 1;
  e.Feed("<");
  EXPECT_EQ(e.Screen.Row(1), "<" + std::string(79, '.'));
}

TEST(AnsiInterpreter, TextTakesTheCurrentAttribute) {
  Rig r;
  r.Current = 0x1E;
  r.Feed("a");
  // The interpreter must read Current at each write and not keep a copy of its own: b takes 0x4F,
  // and 32 then changes only the colour bits, giving 0x4A for c.
  r.Current = 0x4F;  // set by someone else between writes
  r.Feed("b\x1B[32mc");
  EXPECT_EQ(testing::RowAttrs(r.Screen, 1, 1, 3), "\x1E\x4F\x4A");
}

// What a feed leaves behind: the interpreter's state and the whole screen.
struct Outcome {
  std::string State;
  CellScreen Screen;
  bool operator==(const Outcome& o) const {
    // FirstDifference returns an empty text when the screens agree.
    return State == o.State && testing::FirstDifference(Screen, o.Screen).empty();
  }
  // GoogleTest finds this by argument-dependent lookup and uses it to show an Outcome in a failure
  // message; blank rows are left out to keep that short.
  friend void PrintTo(const Outcome& o, std::ostream* os) {
    *os << ::testing::PrintToString(o.State);
    for (int row = 1; row <= CellScreen::kRows; ++row)
      if (o.Screen.Row(row) != std::string(CellScreen::kColumns, ' ')) *os << "\n" << row << ": " << o.Screen.Row(row);
  }
};

// Every stream gives the same result whole, byte by byte and split at every boundary.
TEST(AnsiInterpreter, SplitWritesGiveTheSameResult) {
  // No expected picture is given, only equality between the ways of feeding. A stream may
  // therefore end inside a sequence, as with 1;2: the unfinished parameters are compared through
  // the Snapshot.
  const std::string streams[] = {
      "A\x1B[1;33;44mB\x1B[5;10HC\x1B[2AD\x1B[KE",
      "\x1B[256mX\x1B[?7hY\x1B\x1B[31mZ",
      "A\x1B[?25lB\x1B[=7hC\x1B[>1;2cD\x1B[?\x1B[1mE",
      "\x1B[s\x1B[10;10Hxy\x1B[u\x1B[2Lz\x1B[M",
      "line\r\nnext\x1B[0;1;5;37;40mlast\x1B[2J!",
      // "[" or ESC before the final byte, empty parameters, a value past 255 among others,
      // more parameters than the store, a sequence the input ends inside.
      "\x1B[5[3mA\x1B[1;\x1B[32mB\x1B[;;5mC\x1B[mD\x1B[300;1mE\x1B[" + std::string(105, ';') + "1mF\x1B[1;2",
      // The store's last parameter given, the one after it not; leading zeros up to 255.
      "\x1B[" + std::string(99, ';') + "44;1mG\x1B[0025;00255;0256mH\x1B[;255;25mI",
  };
  for (const std::string& in : streams) {
    SCOPED_TRACE(in);
    testing::FeedEverySplit(in, [](const testing::Pieces& pieces) {
      Rig r;
      for (std::string_view piece : pieces) {
        // Pieces of one byte go through the single-byte Feed and longer ones through the span
        // version, so the two entry points are checked against each other.
        if (piece.size() == 1) r.FeedBytewise(piece);  // the one-byte entry point
        else r.Feed(piece);
      }
      return Outcome{Snapshot(r), r.Screen};
    });
  }
}

}  // namespace
}  // namespace quiv
