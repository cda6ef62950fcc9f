/*
 * Sends AVATAR codes through a small copy of the output path and checks both sides, the bytes sent
 * to the caller and the local screen. AvatarInterpret takes one byte and returns what should go on
 * as text; the Rig sends that to the caller and to the ANSI interpreter. Recognised codes act on
 * the screen and reach the caller through SendRemote, while a pattern repeat comes back in through
 * WriteOutput. The Rig keeps both parsers' state between bytes, so codes may be cut anywhere.
 */
#include "kit/term/avatar_interpreter.h"

#include <gtest/gtest.h>

#include <string>

#include "kit/term/ansi_interpreter.h"
#include "term_test_util.h"

namespace quiv {
namespace {

using testing::RowText;

// The output road in small: AVATAR capture first, then the caller and the local ANSI
// interpreter get what continues; pattern repeats come back through the same road.
struct Rig final : AvatarSink {
  // AVATAR and ANSI each keep their own progress, because either may be in the middle of a code
  // when a write ends.
  AvatarState State;
  AnsiState Ansi;
  CellScreen Screen;
  std::uint8_t Current = 0x07, Remote = 0x07, Insert = 0;
  // Tests that need the status bar set this to 1 or 3, and area codes then stop at row 23.
  std::uint8_t Page = 10;
  std::string Caller;  // every byte the caller was sent, in order
  std::string Road;    // what AvatarInterpret let through

  // Goes to Caller but not to Road, which lets a test tell a forwarded code from text that was let
  // through.
  void SendRemote(std::string_view bytes) override { Caller += bytes; }
  // Called while AvatarInterpret is still working on the last byte of a pattern repeat, so Write
  // runs nested inside itself.
  void WriteOutput(std::string_view text) override { Write(text); }
  void Write(std::string_view text) {
    for (char c : text) {
      AvatarContext ctx{State, Screen, Current, Remote, Insert, Page, *this};
      const std::string out = AvatarInterpret(ctx, static_cast<std::uint8_t>(c));
      Road += out;
      Caller += out;
      AnsiInterpreter(Ansi, Screen, Current, Remote, Insert).Feed(testing::Bytes(out));
    }
  }
};

TEST(AvatarInterpreter, ColourCodes) {
  Rig r;
  r.Write(std::string("\x16\x01\x9F", 3) + "A");
  // Bit 7 of the colour byte is dropped locally, 0x9F to 0x1F, yet the caller gets the code
  // unchanged.
  EXPECT_EQ(r.Current, 0x1F);  // blink only through ^V^B
  EXPECT_EQ(r.Remote, 0x1F);
  EXPECT_EQ(r.Caller, std::string("\x16\x01\x9F", 3) + "A");
  EXPECT_EQ(r.Road, "A");
  EXPECT_EQ(r.Screen.AttrAt(1, 1), 0x1F);
  r.Write("\x16\x02" "B");
  EXPECT_EQ(r.Current, 0x9F);
  EXPECT_EQ(r.Remote, 0x9F);
  EXPECT_EQ(r.Screen.AttrAt(2, 1), 0x9F);
}

TEST(AvatarInterpreter, ClearScreenGoesCyanOnBothSides) {
  Rig r;
  r.Current = r.Remote = 0x1E;
  r.Write("junk\x0C");
  // The caller is sent the colour code for 0x03 before the clear, so its screen is cleared in the
  // same cyan as the local one.
  EXPECT_EQ(r.Caller, std::string("junk\x16\x01\x03\x0C", 8));
  EXPECT_EQ(r.Current, 0x03);
  EXPECT_EQ(r.Remote, 0x03);
  EXPECT_EQ(RowText(r.Screen, 1, 4), "    ");
  EXPECT_EQ(r.Screen.AttrAt(1, 1), 0x03);
  EXPECT_EQ(r.Screen.AttrAt(80, 25), 0x03);
  EXPECT_EQ(r.Screen.WhereX(), 1);
}

TEST(AvatarInterpreter, UnknownCommandContinuesAsText) {
  Rig r;
  r.Write("\x16\x0F" "x");
  EXPECT_EQ(r.Road, "\x16\x0F" "x");
  EXPECT_EQ(r.Caller, "\x16\x0F" "x");
  EXPECT_EQ(RowText(r.Screen, 1, 3), "\x16\x0F" "x");  // shown by the ANSI interpreter
}

TEST(AvatarInterpreter, RepeatCharacterIsLocalAndSentWhole) {
  Rig r;
  r.Write("\x19-\x0A|");
  EXPECT_EQ(RowText(r.Screen, 1, 12), "----------| ");
  // The caller gets the three-byte code itself, not ten dashes. A count of 0 writes nothing
  // locally.
  EXPECT_EQ(r.Caller, "\x19-\x0A|");
  Rig zero;
  zero.Write(std::string("\x19-\x00|", 4));
  EXPECT_EQ(RowText(zero.Screen, 1, 2), "| ");
  // An ESC repeated is a glyph: the repeat does not pass the ANSI interpreter.
  Rig esc;
  esc.Write("\x19\x1B\x02" "a");
  EXPECT_EQ(RowText(esc.Screen, 1, 3), "\x1B\x1B" "a");
}

TEST(AvatarInterpreter, PatternRepeatIsOrdinaryOutput) {
  Rig r;
  r.Write("\x16\x19\x02" "ab\x03" "!");
  // Unlike ^Y, the code is not forwarded: the caller receives the repeated text.
  EXPECT_EQ(r.Caller, "ababab!");
  EXPECT_EQ(RowText(r.Screen, 1, 8), "ababab! ");
  // Codes inside the pattern are carried out each time.
  Rig c;
  // The four pattern bytes are a colour code and a z. Each of the two rounds sends the colour code
  // again.
  c.Write("\x16\x19\x04\x16\x01\x1Fz\x02");
  EXPECT_EQ(RowText(c.Screen, 1, 3), "zz ");
  EXPECT_EQ(c.Screen.AttrAt(2, 1), 0x1F);
  EXPECT_EQ(c.Caller, "\x16\x01\x1Fz\x16\x01\x1Fz");
}

TEST(AvatarInterpreter, PatternRepeatInsideAPatternIsDropped) {
  Rig r;
  // Outer pattern (9 bytes): "x", then an inner ^V^Y repeating "y" 200 times, then "z".
  r.Write(std::string("\x16\x19\x07" "x\x16\x19\x01y\xC8z\x02" "!", 12));
  // Each of the two outer rounds leaves only x and z. The inner code disappears without its 200 y
  // and without its own bytes reaching the caller.
  EXPECT_EQ(r.Caller, "xzxz!");
  EXPECT_FALSE(r.State.PatternRepeating);
}

TEST(AvatarInterpreter, OverlongPatternIsPassedOnNotSwallowed) {
  Rig r;
  // Three bytes of head and 252 of pattern make 255, which fills the buffer before the count 0x05
  // arrives.
  const std::string code = "\x16\x19\xFC" + std::string(252, 'p');
  r.Write(code + "\x05" "after");
  // The first 255 bytes go on as text, the rest as ordinary output after them.
  EXPECT_EQ(r.Caller, code + "\x05" "after");
  EXPECT_TRUE(r.State.AvatarBuffer.empty());
}

TEST(AvatarInterpreter, CursorCodes) {
  struct Row {
    const char* Name;
    std::string In;
    int X, Y;
  };
  // X is the column although goto sends the row first. A goto to 0,0 is refused, whereas CUP reads
  // 0 as 1. Row 0x1A is 26, one below the screen.
  const Row rows[] = {
      {"goto row then column", "\x16\x08\x05\x0A", 10, 5},
      {"up", "\x16\x08\x05\x0A\x16\x03", 10, 4},
      {"down", "\x16\x08\x05\x0A\x16\x04", 10, 6},
      {"left", "\x16\x08\x05\x0A\x16\x05", 9, 5},
      {"right", "\x16\x08\x05\x0A\x16\x06", 11, 5},
      {"up from row 1 stays", "\x16\x03", 1, 1},
      {"left from column 1 stays", "\x16\x05", 1, 1},
      {"right from column 80 stays", "\x16\x08\x01\x50\x16\x06", 80, 1},
      {"goto outside the screen stays", "\x16\x08\x05\x0A\x16\x08\x1A\x01", 10, 5},
      {"goto 0,0 stays", std::string("\x16\x08\x05\x0A\x16\x08\x00\x00", 8), 10, 5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    Rig r;
    r.Write(row.In);
    EXPECT_EQ(r.Screen.WhereX(), row.X);
    EXPECT_EQ(r.Screen.WhereY(), row.Y);
    // The caller gets the code even when the local cursor refuses to move.
    EXPECT_EQ(r.Caller, row.In);
  }
}

TEST(AvatarInterpreter, InsertModeAndWhatEndsIt) {
  Rig r;
  r.Write("0123456789\x16\x08\x01\x03\x16\x09" "abc");
  EXPECT_EQ(RowText(r.Screen, 1, 14), "01abc23456789 ");
  EXPECT_EQ(r.Insert, 1);
  r.Write("\x19.\x03");  // ^Y keeps insert mode (and writes without inserting)
  EXPECT_EQ(r.Insert, 1);
  EXPECT_EQ(RowText(r.Screen, 1, 14), "01abc...56789 ");
  r.Write("\x16\x19\x01q\x01");  // so does ^V^Y; its q is inserted
  EXPECT_EQ(r.Insert, 1);
  EXPECT_EQ(RowText(r.Screen, 1, 15), "01abc...q56789 ");
  // It also clears from the cursor, now in column 10, to the end of the line.
  r.Write("\x16\x07");  // ^V^G ends it
  EXPECT_EQ(r.Insert, 0);
  EXPECT_EQ(RowText(r.Screen, 1, 15), "01abc...q      ");

  // Each entry is a complete code with all its arguments; one byte short, it would stay in the
  // buffer and never act.
  const std::string enders[] = {
      "\x0C", std::string("\x16\x01\x07", 3), "\x16\x02", "\x16\x03", "\x16\x04", "\x16\x05",
      "\x16\x06", "\x16\x08\x02\x02", std::string("\x16\x0A\x00\x01\x01\x02\x02", 7),
      std::string("\x16\x0B\x01\x01\x01\x02\x02", 7), "\x16\x0C\x07\x01\x01",
      "\x16\x0D\x07*\x01\x01", "\x16\x0E"};
  for (const std::string& code : enders) {
    SCOPED_TRACE(::testing::PrintToString(code));
    Rig e;
    e.Insert = 1;
    e.Write(code);
    EXPECT_EQ(e.Insert, 0);
  }
}

TEST(AvatarInterpreter, DeleteCharacter) {
  Rig r;
  // Both attributes are the same, so this does not show which of them colours the blank that
  // enters at column 80.
  r.Remote = 0x1E;
  r.Current = 0x1E;
  r.Write("ABCDEFGH\x16\x08\x01\x03\x16\x0E");
  EXPECT_EQ(RowText(r.Screen, 1, 9), "ABDEFGH  ");
  EXPECT_EQ(r.Screen.CharAt(80, 1), ' ');
  EXPECT_EQ(r.Screen.AttrAt(80, 1), 0x1E);
  EXPECT_EQ(r.Screen.WhereX(), 3);
}

// Fills the screen with a pattern that tells every cell apart.
void Paint(CellScreen& screen) {
  auto mem = screen.Memory();
  // A cell is two bytes, character then attribute, stored row by row. 80 is three alphabets plus
  // 2, so each row starts two letters later: A, C, E. That lets the tests see which row a piece of
  // text came from.
  for (int i = 0; i < CellScreen::kBytes; i += 2) {
    mem[i] = static_cast<std::uint8_t>('A' + (i / 2) % 26);
    mem[i + 1] = 0x07;
  }
}

TEST(AvatarInterpreter, FillAndClearArea) {
  Rig r;
  r.Write("\x16\x08\x03\x4B");  // row 3, column 75
  // Two rows of ten columns are asked for, but from column 75 only six fit. The rest is cut off
  // and does not wrap to the next row.
  r.Write("\x16\x0D\x9E#\x02\x0A");
  EXPECT_EQ(r.Screen.Row(3).substr(72), "  ######");
  EXPECT_EQ(r.Screen.Row(4).substr(72), "  ######");
  EXPECT_EQ(r.Screen.Row(5).substr(72), "        ");
  EXPECT_EQ(r.Screen.AttrAt(80, 4), 0x9E);  // the whole byte, blink included
  EXPECT_EQ(r.Current, 0x9E);
  EXPECT_EQ(r.Remote, 0x9E);
  EXPECT_EQ(r.Screen.WhereX(), 75);  // the cursor does not move

  Rig c;
  Paint(c.Screen);
  c.Write("\x16\x08\x02\x02\x16\x0C\x9F\x02\x03");
  EXPECT_EQ(c.Screen.Row(2).substr(0, 6), "C   GH");
  EXPECT_EQ(c.Screen.Row(3).substr(0, 6), "E   IJ");
  // Clearing an area drops the blink bit of 0x9F, while filling one keeps it.
  EXPECT_EQ(c.Screen.AttrAt(2, 2), 0x1F);
  EXPECT_EQ(c.Current, 0x1F);
  EXPECT_EQ(c.Caller, "\x16\x08\x02\x02\x16\x0C\x9F\x02\x03");

  // The status bar's rows are out of reach unless the bar is off.
  Rig b;
  b.Page = 3;
  // Row 0x16 is 22, so only two of the ten rows asked for fit above row 24.
  b.Write("\x16\x08\x16\x01\x16\x0D\x07*\x0A\x01");
  EXPECT_EQ(b.Screen.CharAt(1, 22), '*');
  EXPECT_EQ(b.Screen.CharAt(1, 23), '*');
  EXPECT_EQ(b.Screen.CharAt(1, 24), ' ');
  Rig zero;
  zero.Write(std::string("\x16\x0D\x1F*\x00\x05", 6));
  EXPECT_EQ(zero.Screen.CharAt(1, 1), ' ');
  // With no rows to fill, nothing is drawn, but the colour still takes effect.
  EXPECT_EQ(zero.Current, 0x1F);
}

TEST(AvatarInterpreter, ScrollArea) {
  Rig up;
  Paint(up.Screen);
  up.Current = 0x1F;
  // Copied before the scroll, since the code overwrites these rows. The arguments are the count,
  // then top, left, bottom and right.
  const std::string before2 = up.Screen.Row(2), before3 = up.Screen.Row(3);
  up.Write(std::string("\x16\x0A\x01\x01\x01\x03\x05", 7));  // rows 1-3, columns 1-5, up 1
  EXPECT_EQ(up.Screen.Row(1).substr(0, 6), before2.substr(0, 5) + up.Screen.Row(1)[5]);
  EXPECT_EQ(up.Screen.Row(2).substr(0, 5), before3.substr(0, 5));
  EXPECT_EQ(up.Screen.Row(3).substr(0, 5), "     ");
  EXPECT_EQ(up.Screen.AttrAt(1, 3), 0x1F);
  EXPECT_EQ(up.Screen.Row(3).substr(5), before3.substr(5));
  EXPECT_EQ(up.Screen.WhereX(), 1);
  EXPECT_EQ(up.Screen.WhereY(), 1);

  Rig down;
  Paint(down.Screen);
  const std::string row10 = down.Screen.Row(10);
  // Rows 10 to 13 move to 12 to 15, the old rows 14 and 15 are lost, and the two rows left free at
  // the top become blank.
  down.Write(std::string("\x16\x0B\x02\x0A\x01\x0F\x50", 7));  // rows 10-15, down 2
  EXPECT_EQ(down.Screen.Row(10), std::string(80, ' '));
  EXPECT_EQ(down.Screen.Row(11), std::string(80, ' '));
  EXPECT_EQ(down.Screen.Row(12), row10);

  Rig clear;
  Paint(clear.Screen);
  clear.Write(std::string("\x16\x0A\x00\x00\x00\x02\x02", 7));  // n 0 clears; corners 0 -> 1
  EXPECT_EQ(clear.Screen.Row(1).substr(0, 3), "  C");
  EXPECT_EQ(clear.Screen.Row(2).substr(0, 2), "  ");

  Rig inverted;
  Paint(inverted.Screen);
  const CellScreen painted = inverted.Screen;
  // Here the top is below the bottom, and in the next code the left is beyond the right. Neither
  // may change a cell, although the count 0 would clear a valid area.
  inverted.Write(std::string("\x16\x0A\x00\x05\x01\x02\x50", 7));
  inverted.Write(std::string("\x16\x0B\x01\x01\x50\x05\x01", 7));
  EXPECT_EQ(testing::FirstDifference(inverted.Screen, painted), "");

  // Far corners are cut to the screen (and to row 23 while the bar is shown).
  Rig cut;
  cut.Page = 1;
  Paint(cut.Screen);
  const std::string row24 = cut.Screen.Row(24);
  cut.Write(std::string("\x16\x0A\xFF\x01\x01\xFF\xFF", 7));
  // A count of 255 is more than the area's height, so all of rows 1 to 23 is cleared and row 24 is
  // left alone.
  EXPECT_EQ(cut.Screen.Row(23), std::string(80, ' '));
  EXPECT_EQ(cut.Screen.Row(1), std::string(80, ' '));
  EXPECT_EQ(cut.Screen.Row(24), row24);
}

TEST(AvatarInterpreter, CodesSplitAcrossWritesCarryOver) {
  const std::string in = std::string("\x16\x01\x1E" "a\x19*\x04\x16\x08\x03\x03" "b\x16\x19\x02" "cd\x02", 18);
  Rig whole;
  whole.Write(in);
  // The cuts fall after bytes 1 to 17 of 18, so each code in the stream is broken at every inner
  // position. Only the Rig's state links the two writes.
  for (std::size_t cut = 1; cut < in.size(); ++cut) {
    SCOPED_TRACE(cut);
    Rig split;
    split.Write(in.substr(0, cut));
    split.Write(in.substr(cut));
    ASSERT_EQ(split.Caller, whole.Caller);
    ASSERT_EQ(testing::FirstDifference(split.Screen, whole.Screen), "");
  }
  // Checks the uncut run against fixed text too, as two equally wrong runs would still match each
  // other.
  EXPECT_EQ(RowText(whole.Screen, 1, 5), "a****");
  EXPECT_EQ(RowText(whole.Screen, 3, 7), "  bcdcd");
}

}  // namespace
}  // namespace quiv
