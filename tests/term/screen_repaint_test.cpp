#include "kit/term/screen_repaint.h"

#include <gtest/gtest.h>

#include <string>

#include "kit/term/ansi_interpreter.h"
#include "term_test_util.h"

namespace quiv {
namespace {

using testing::Bytes;

bool Shows(const CellScreen& s, int column, int row) {
  const std::uint8_t ch = s.CharAt(column, row);
  return (ch != ' ' && ch != 0) || (s.AttrAt(column, row) & 0x70) != 0;
}

// A door's screen with what a repaint must carry: colours, a full row, a coloured blank,
// control characters in cells, an empty row, text past column 79 on the last row.
CellScreen DoorScreen() {
  CellScreen s;
  s.TextAttr = 0x1E;
  s.GotoXY(3, 1);
  s.Write("Title");
  s.TextAttr = 0x07;
  s.GotoXY(1, 2);
  s.Write(std::string(80, '='));
  s.TextAttr = 0x40;
  s.GotoXY(10, 4);
  s.Write("   ");
  s.TextAttr = 0x0C;
  s.Write("red");
  s.FillRect(20, 5, 20, 5, 0x07, 0x0F);  // a bell glyph in video memory
  s.FillRect(1, 23, 80, 23, 'z', 0x0B);
  s.TextAttr = 0x07;
  return s;
}

TEST(ScreenRepaint, AnAnsiTerminalShowsTheSameCells) {
  const CellScreen door = DoorScreen();
  const std::string codes = RepaintCodes(door, 23, TerminalKind::Ansi, {7, 3, 0x1E});

  CellScreen caller;
  AnsiState state;
  std::uint8_t current = 0x07, remote = 0x07, insert = 0;
  caller.Write("what the chat left");
  AnsiInterpreter(state, caller, current, remote, insert).Feed(Bytes(codes));

  for (int row = 1; row <= 23; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const bool lastCell = row == 23 && column == 80;
      if (Shows(door, column, row) && !lastCell) {
        const std::uint8_t ch = door.CharAt(column, row);
        EXPECT_EQ(caller.CharAt(column, row), ch < 0x20 ? ' ' : ch) << column << "," << row;
        EXPECT_EQ(caller.AttrAt(column, row), door.AttrAt(column, row)) << column << "," << row;
      } else {
        EXPECT_FALSE(Shows(caller, column, row)) << column << "," << row;
      }
    }
  }
  EXPECT_EQ(std::make_pair(caller.CursorX(), caller.CursorY()), std::make_pair(7, 3));
  EXPECT_EQ(remote, 0x1E);
  EXPECT_EQ(codes.find('\x07'), std::string::npos) << "no control character goes out";
}

TEST(ScreenRepaint, AvatarCodesAndPlainText) {
  CellScreen door;
  door.TextAttr = 0x0E;
  door.GotoXY(2, 2);
  door.Write("hi");
  // Cleared (cyan), to 2,2, yellow, the text, then the colour and cursor wanted at the end.
  constexpr TerminalKind kAvatar = TerminalKind::Avatar;
  EXPECT_EQ(RepaintCodes(door, 23, kAvatar, {1, 5, 0x07}),
            std::string(kAvatarClearScreen) + EncodeMove(1, 1, 2, 2, kAvatar) +
                EncodeAttribute(0x03, 0x0E, kAvatar) + "hi" + EncodeAttribute(0x0E, 0x07, kAvatar) +
                EncodeMove(4, 2, 1, 5, kAvatar));
  EXPECT_EQ(RepaintCodes(door, 23, TerminalKind::Plain, {1, 1, 0x07}), "");
}

}  // namespace
}  // namespace quiv
