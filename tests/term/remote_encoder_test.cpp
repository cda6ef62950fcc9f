// The kit-facing encoders on a DoorState: what they do to the local screen and to the
// attribute and insert-mode state. Their bytes for the caller are checked on the pure
// encoder (remote_codes_test.cpp).
#include "kit/term/remote_encoder.h"

#include <gtest/gtest.h>

#include "kit/core/door_state.h"
#include "term_test_util.h"

namespace quiv {
namespace {

enum class Kind { Plain, Ansi, Avatar };

void OpenAs(DoorState& s, Kind kind, std::uint8_t page = 10) {
  s.DoorOpen = true;
  s.AnsiOn = kind == Kind::Ansi;
  s.AvatarOn = kind == Kind::Avatar;
  SetStatusPage(s, page);
}

TEST(RemoteEncoder, ColourSettersFollowTheCallerOnlyWhenOpenWithCodes) {
  struct Row {
    const char* Name;
    bool Open;
    Kind K;
    std::uint8_t WantRemote;
  };
  const Row rows[] = {
      {"before door open", false, Kind::Ansi, 0x07},
      {"plain caller", true, Kind::Plain, 0x07},
      {"ansi caller", true, Kind::Ansi, 0x9C},
      {"avatar caller", true, Kind::Avatar, 0x9C},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    DoorState s;
    OpenAs(s, row.K);
    s.DoorOpen = row.Open;
    SetTextColour(s, 28);  // 16 and more: blink on, foreground 12
    EXPECT_EQ(s.CurrentAttr, 0x8C);
    SetTextBackground(s, 9);
    EXPECT_EQ(s.CurrentAttr, 0x9C);
    SetLowVideo(s);
    EXPECT_EQ(s.CurrentAttr, 0x94);
    SetHighVideo(s);
    EXPECT_EQ(s.CurrentAttr, 0x9C);
    EXPECT_EQ(s.RemoteAttr, row.WantRemote);
    EXPECT_EQ(s.Screen.TextAttr, 0x9C);
  }
}

TEST(RemoteEncoder, SendAttributeEndsAvatarInsertModeOnlyWhenSending) {
  DoorState s;
  OpenAs(s, Kind::Avatar);
  s.InsertMode = 1;
  SendAttribute(s);  // equal attributes: nothing at all
  EXPECT_EQ(s.InsertMode, 1);
  s.CurrentAttr = 0x1F;
  SendAttribute(s);
  EXPECT_EQ(s.InsertMode, 0);
  EXPECT_EQ(s.RemoteAttr, 0x1F);
}

TEST(RemoteEncoder, MoveCursorLimits) {
  struct Row {
    const char* Name;
    bool Open;
    std::uint8_t Page;
    int Column, Row;
    int WantX, WantY;
  };
  const Row rows[] = {
      {"status bar shown keeps row 23", true, 1, 10, 25, 10, 23},
      {"bar off allows row 25", true, 10, 10, 25, 10, 25},
      {"column 200 is column 80", true, 10, 200, 5, 80, 5},
      {"zero is taken as 1", true, 10, 0, 0, 1, 1},
      {"before door open no limits: outside stays", false, 1, 10, 26, 3, 3},
      {"before door open row 25 with the bar", false, 1, 10, 25, 10, 25},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    DoorState s;
    OpenAs(s, Kind::Ansi, row.Page);
    s.DoorOpen = row.Open;
    s.Screen.GotoXY(3, 3);
    MoveCursor(s, static_cast<std::uint8_t>(row.Column), static_cast<std::uint8_t>(row.Row));
    EXPECT_EQ(s.Screen.WhereX(), row.WantX);
    EXPECT_EQ(s.Screen.WhereY(), row.WantY);
  }
}

TEST(RemoteEncoder, MoveCursorToItsOwnPlaceDoesNothing) {
  DoorState s;
  OpenAs(s, Kind::Avatar);
  s.Screen.GotoXY(5, 5);
  s.InsertMode = 1;
  MoveCursor(s, 5, 5);
  EXPECT_EQ(s.InsertMode, 1);
  MoveCursor(s, 6, 5);
  EXPECT_EQ(s.InsertMode, 0);
  EXPECT_EQ(s.Screen.WhereX(), 6);
}

TEST(RemoteEncoder, PlainMoveWritesItsWayThere) {
  DoorState s;
  OpenAs(s, Kind::Plain);
  s.Screen.Write("abcdefghij");
  s.Screen.GotoXY(8, 3);
  MoveCursor(s, 2, 1);  // above: only the column is corrected, with backspaces
  EXPECT_EQ(s.Screen.WhereX(), 2);
  EXPECT_EQ(s.Screen.WhereY(), 3);
  MoveCursor(s, 6, 5);  // down with line breaks, right with spaces
  EXPECT_EQ(s.Screen.WhereX(), 6);
  EXPECT_EQ(s.Screen.WhereY(), 5);
  EXPECT_EQ(testing::RowText(s.Screen, 1, 10), "abcdefghij");
  // A target below a smaller window ends at its bottom instead of looping.
  DoorState w;
  OpenAs(w, Kind::Plain, 10);
  w.Screen.Window(1, 1, 80, 23);
  MoveCursor(w, 1, 25);
  EXPECT_EQ(w.Screen.WhereY(), 23);
}

TEST(RemoteEncoder, ClearEol) {
  for (Kind k : {Kind::Plain, Kind::Ansi, Kind::Avatar}) {
    SCOPED_TRACE(static_cast<int>(k));
    DoorState s;
    OpenAs(s, k);
    s.Screen.Write(std::string(80, '#'));
    s.Screen.GotoXY(10, 1);
    s.CurrentAttr = 0x1E;
    s.InsertMode = 1;
    ClearEol(s);
    EXPECT_EQ(s.Screen.Row(1), std::string(9, '#') + std::string(71, ' '));
    EXPECT_EQ(s.Screen.AttrAt(10, 1), 0x1E);
    EXPECT_EQ(s.InsertMode, k == Kind::Avatar ? 0 : 1);
    // A plain caller is blanked with spaces up to column 80, which is not written.
    EXPECT_EQ(s.Screen.WhereX(), k == Kind::Plain ? 80 : 10);
    EXPECT_EQ(s.Screen.WhereY(), 1);
  }
}

TEST(RemoteEncoder, ClearScreen) {
  for (Kind k : {Kind::Plain, Kind::Ansi, Kind::Avatar}) {
    SCOPED_TRACE(static_cast<int>(k));
    DoorState s;
    OpenAs(s, k);
    s.CurrentAttr = s.RemoteAttr = 0x1E;
    s.InsertMode = 1;
    s.Screen.Write("some text");
    ClearScreen(s);
    EXPECT_EQ(s.CurrentAttr, 0x03);
    EXPECT_EQ(s.RemoteAttr, 0x03);
    EXPECT_EQ(s.Screen.Row(1), std::string(80, ' '));
    EXPECT_EQ(s.Screen.AttrAt(1, 1), 0x03);
    EXPECT_EQ(s.Screen.AttrAt(80, 25), 0x03);
    EXPECT_EQ(s.Screen.WhereX(), 1);
    EXPECT_EQ(s.Screen.WhereY(), 1);
    EXPECT_EQ(s.InsertMode, k == Kind::Ansi ? 1 : 0);
  }
  DoorState closed;
  closed.CurrentAttr = 0x1E;
  closed.Screen.Write("x");
  ClearScreen(closed);  // before door open: only the local screen, in the current colour
  EXPECT_EQ(closed.Screen.AttrAt(1, 1), 0x1E);
  EXPECT_EQ(closed.CurrentAttr, 0x1E);
}

TEST(RemoteEncoder, RepeatCharThroughTheOutputChannel) {
  struct Row {
    const char* Name;
    Kind K;
    std::uint8_t Count;
  };
  const Row rows[] = {{"avatar 3 is one repeat code", Kind::Avatar, 3},
                      {"avatar 2 is two characters", Kind::Avatar, 2},
                      {"ansi 10", Kind::Ansi, 10},
                      {"zero writes nothing", Kind::Plain, 0},
                      {"255", Kind::Avatar, 255}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    DoorState s;
    OpenAs(s, row.K);
    s.OutputInstalled = true;
    RepeatChar(s, '=', row.Count);
    const int n = row.Count;
    EXPECT_EQ(s.Screen.Row(1).substr(0, std::min(n, 80)), std::string(std::min(n, 80), '='));
    EXPECT_EQ(s.Screen.CharAt(n % 80 + 1, n / 80 + 1), ' ');
  }
}

}  // namespace
}  // namespace quiv
