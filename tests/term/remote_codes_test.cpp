/*
 * Checks the encoders that turn a change of attribute or cursor position into the bytes for an
 * ANSI, AVATAR or plain terminal. Both take the old state, the new state and the terminal kind and
 * return a string, so the tests need no screen or port. An unchanged state gives an empty string,
 * and so does a plain terminal.
 */
#include "kit/term/remote_codes.h"

#include <gtest/gtest.h>

#include <string>

namespace quiv {
namespace {

// From is the attribute the terminal has now and To the one wanted; the code depends on both.
struct AttrRow {
  const char* Name;
  std::uint8_t From, To;
  TerminalKind Kind;
  std::string Want;
};

TEST(EncodeAttribute, AttributePairsGiveExactBytes) {
  // Bright or blink going off needs a reset, after which whatever differs from grey on black is
  // set again: 0x9F to 0x1F gives 0;1;44, and 37 is left out because the reset already brought
  // grey. Colour numbers are mapped, since the attribute has blue as 1 and ANSI has it as 4.
  // AVATAR sends seven bits of colour and then blink as its own code, so 0x9F becomes 0x1F plus
  // blink. Explicit lengths keep the zero byte for black.
  const AttrRow rows[] = {
      {"ansi bright on", 0x07, 0x0F, TerminalKind::Ansi, "\x1B[1m"},
      {"ansi bright, yellow on blue", 0x07, 0x1E, TerminalKind::Ansi, "\x1B[1;33;44m"},
      {"ansi bright off resets", 0x0F, 0x07, TerminalKind::Ansi, "\x1B[0m"},
      {"ansi foreground only, red", 0x0F, 0x0C, TerminalKind::Ansi, "\x1B[31m"},
      {"ansi blink off resets and rebuilds", 0x8A, 0x0A, TerminalKind::Ansi, "\x1B[0;1;32m"},
      {"ansi blink on", 0x07, 0x87, TerminalKind::Ansi, "\x1B[5m"},
      {"ansi blink off to grey", 0x87, 0x07, TerminalKind::Ansi, "\x1B[0m"},
      {"ansi reverse colours", 0x07, 0x70, TerminalKind::Ansi, "\x1B[30;47m"},
      {"ansi background only", 0x47, 0x07, TerminalKind::Ansi, "\x1B[40m"},
      {"ansi blue maps to 34", 0x07, 0x01, TerminalKind::Ansi, "\x1B[34m"},
      {"ansi cyan maps to 36", 0x07, 0x03, TerminalKind::Ansi, "\x1B[36m"},
      {"ansi reset keeps bright and background", 0x9F, 0x1F, TerminalKind::Ansi,
       "\x1B[0;1;44m"},
      {"ansi reset with grey foreground omits 37", 0x8E, 0x4F, TerminalKind::Ansi,
       "\x1B[0;1;41m"},
      {"ansi everything at once", 0x00, 0xFF, TerminalKind::Ansi, "\x1B[1;5;37;47m"},
      {"ansi equal sends nothing", 0x1E, 0x1E, TerminalKind::Ansi, ""},
      {"avatar blink on only", 0x07, 0x87, TerminalKind::Avatar, "\x16\x02"},
      {"avatar blink off", 0x87, 0x07, TerminalKind::Avatar, std::string("\x16\x01\x07", 3)},
      {"avatar colour", 0x07, 0x1F, TerminalKind::Avatar, std::string("\x16\x01\x1F", 3)},
      {"avatar colour then blink", 0x07, 0x9F, TerminalKind::Avatar,
       std::string("\x16\x01\x1F\x16\x02", 5)},
      {"avatar to black sends a zero byte", 0x07, 0x00, TerminalKind::Avatar,
       std::string("\x16\x01\x00", 3)},
      {"avatar equal sends nothing", 0x87, 0x87, TerminalKind::Avatar, ""},
      {"plain never gets a code", 0x07, 0x1E, TerminalKind::Plain, ""},
  };
  for (const AttrRow& row : rows) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(EncodeAttribute(row.From, row.To, row.Kind), row.Want);
  }
}

// Every differing pair gives a well-formed SGR whose list is never empty.
TEST(EncodeAttribute, AnsiAlwaysWellFormed) {
  for (int from = 0; from < 256; ++from) {
    for (int to = 0; to < 256; ++to) {
      const std::string code = EncodeAttribute(static_cast<std::uint8_t>(from),
                                               static_cast<std::uint8_t>(to), TerminalKind::Ansi);
      if (from == to) {
        ASSERT_TRUE(code.empty());
        continue;
      }
      // The shortest valid code is ESC, bracket, one digit and m. ASSERT ends the test at the
      // first bad pair rather than reporting thousands.
      ASSERT_GE(code.size(), 4u) << from << " " << to;
      ASSERT_EQ(code.substr(0, 2), "\x1B[");
      ASSERT_EQ(code.back(), 'm');
      // A trailing semicolon would mean an empty last parameter, which ANSI terminals read as 0, a
      // reset.
      ASSERT_NE(code[code.size() - 2], ';');
    }
  }
}

// X and Y are where the cursor stands, Column and Row where it should go.
struct MoveRow {
  const char* Name;
  int X, Y, Column, Row;
  TerminalKind Kind;
  std::string Want;
};

TEST(EncodeMove, ShortestCandidateInTableOrder) {
  // For ANSI the shortest form wins and a tie goes to the earlier candidate: from 40,12 to 1,12
  // both ESC[12H and ESC[39D take 5 bytes, and the first is sent. A diagonal step would need two
  // relative moves of 4 bytes, so the 6-byte full form is shorter. AVATAR has two-byte codes for a
  // single step; anything farther is absolute with row before column, as 17h 50h for row 23,
  // column 80.
  const MoveRow rows[] = {
      {"home beats a left move", 5, 1, 1, 1, TerminalKind::Ansi, "\x1B[H"},
      {"row-only form beats equal-length down move", 1, 5, 1, 6, TerminalKind::Ansi, "\x1B[6H"},
      {"right by two", 10, 5, 12, 5, TerminalKind::Ansi, "\x1B[2C"},
      {"up by one carries its count", 10, 5, 10, 4, TerminalKind::Ansi, "\x1B[1A"},
      {"up by fifteen", 10, 20, 10, 5, TerminalKind::Ansi, "\x1B[15A"},
      {"down by two", 30, 3, 30, 5, TerminalKind::Ansi, "\x1B[2B"},
      {"left by 65", 70, 10, 5, 10, TerminalKind::Ansi, "\x1B[65D"},
      {"column 1 form ties with left, earlier wins", 40, 12, 1, 12, TerminalKind::Ansi,
       "\x1B[12H"},
      {"row 1 form", 3, 4, 70, 1, TerminalKind::Ansi, "\x1B[;70H"},
      {"full form", 1, 1, 80, 23, TerminalKind::Ansi, "\x1B[23;80H"},
      {"diagonal one step is a full form", 5, 5, 6, 6, TerminalKind::Ansi, "\x1B[6;6H"},
      {"already there", 5, 10, 5, 10, TerminalKind::Ansi, ""},
      {"avatar down", 5, 5, 5, 6, TerminalKind::Avatar, "\x16\x04"},
      {"avatar up", 5, 5, 5, 4, TerminalKind::Avatar, "\x16\x03"},
      {"avatar right", 5, 5, 6, 5, TerminalKind::Avatar, "\x16\x06"},
      {"avatar left", 5, 5, 4, 5, TerminalKind::Avatar, "\x16\x05"},
      {"avatar row first", 1, 1, 80, 23, TerminalKind::Avatar, "\x16\x08\x17\x50"},
      {"avatar two rows down is absolute", 5, 5, 5, 7, TerminalKind::Avatar, "\x16\x08\x07\x05"},
      {"avatar already there", 5, 5, 5, 5, TerminalKind::Avatar, ""},
      {"plain gets no code", 1, 1, 10, 10, TerminalKind::Plain, ""},
  };
  for (const MoveRow& row : rows) {
    SCOPED_TRACE(row.Name);
    // The arguments go column before row, the reverse of the order inside the codes.
    EXPECT_EQ(EncodeMove(row.X, row.Y, row.Column, row.Row, row.Kind), row.Want);
  }
}

TEST(TerminalKind, AvatarWinsOverAnsi) {
  // With both flags on the result is AVATAR, so the order in which they are tested matters.
  EXPECT_EQ(TerminalKindOf(true, true), TerminalKind::Avatar);
  EXPECT_EQ(TerminalKindOf(true, false), TerminalKind::Ansi);
  EXPECT_EQ(TerminalKindOf(false, false), TerminalKind::Plain);
}

}  // namespace
}  // namespace quiv
