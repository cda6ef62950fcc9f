#include "platform/console_renderer.h"

#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/cp437.h"

namespace quiv::platform {
namespace {

using Cells = std::array<std::uint8_t, ConsoleRenderer::kBytes>;

Cells Blank(std::uint8_t attr = 0x07) {
  Cells c{};
  for (std::size_t i = 0; i < c.size(); i += 2) {
    c[i] = ' ';
    c[i + 1] = attr;
  }
  return c;
}

// Columns and rows count from 1, with 160 bytes to a row. Column 80 of row 25 is 24 * 160 + 79 * 2
// = 3998, the last cell.
void Set(Cells& c, int column, int row, std::uint8_t ch, std::uint8_t attr) {
  const std::size_t off = static_cast<std::size_t>((row - 1) * 160 + (column - 1) * 2);
  c[off] = ch;
  c[off + 1] = attr;
}

TEST(ConsoleRenderer, SgrFollowsTheAnsiColourOrder) {
  struct Row {
    const char* Name;
    std::uint8_t Attr;
    std::string Want;
  };
  // Blue is 1 and red 4 in a PC attribute, but the other way round in ANSI, so 0x41 gives 34 and
  // 41. In 0xBF the top bit is blink, leaving background 3 (46) and foreground 15 (97).
  const Row rows[] = {
      {"grey on black", 0x07, "\x1B[0;37;40m"},
      {"blue on red", 0x41, "\x1B[0;34;41m"},
      {"bright yellow on blue", 0x1E, "\x1B[0;93;44m"},
      {"blinking white on cyan", 0xBF, "\x1B[0;97;46;5m"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(ConsoleRenderer::Sgr(row.Attr), row.Want);
  }
}

TEST(ConsoleRenderer, FirstFrameDrawsEverythingThenOnlyChanges) {
  ConsoleRenderer r;
  Cells cells = Blank();
  const std::string first = r.Frame(cells, 1, 1);
  EXPECT_TRUE(first.starts_with("\x1B[0m\x1B[2J\x1B[?25l\x1B[1;1H\x1B[0;37;40m"));
  EXPECT_TRUE(first.ends_with("\x1B[1;1H\x1B[?25h"));
  EXPECT_EQ(r.Frame(cells, 1, 1), "");

  // Two neighbours in one run, one far away, a new attribute, then the cursor.
  Set(cells, 5, 3, 'A', 0x07);
  Set(cells, 6, 3, 0xB0, 0x07);
  Set(cells, 80, 25, 0x01, 0x1E);
  // The neighbours share one cursor move and need no colour sequence, as 0x07 is still in force
  // from the first frame. 0xB0 and 0x01 each become three bytes of UTF-8.
  EXPECT_EQ(r.Frame(cells, 7, 3),
            "\x1B[?25l\x1B[3;5HA\xE2\x96\x91\x1B[25;80H\x1B[0;93;44m\xE2\x98\xBA\x1B[3;7H\x1B[?25h");
  // Cursor move alone.
  EXPECT_EQ(r.Frame(cells, 1, 2), "\x1B[2;1H");
}

TEST(ConsoleRenderer, NulShowsBlankAndInvalidateRepaints) {
  ConsoleRenderer r;
  Cells cells = Blank();
  r.Frame(cells, 1, 1);
  Set(cells, 1, 1, 0, 0x07);
  // The byte changed from space to 0, so the cell is sent again although it looks the same.
  EXPECT_EQ(r.Frame(cells, 1, 1), "\x1B[?25l\x1B[1;1H \x1B[1;1H\x1B[?25h");
  r.Invalidate();
  const std::string again = r.Frame(cells, 1, 1);
  EXPECT_TRUE(again.starts_with("\x1B[0m\x1B[2J"));
  // More than one byte for each of the 2000 cells: blanks are sent too, even after the clear.
  EXPECT_GT(again.size(), 2000u);
}

// What a terminal shows after the bytes: each row's characters, by a small interpreter of
// the renderer's own moves (CUP, ED 2) over a grid of the terminal's size.
std::vector<std::string> Shown(const std::string& bytes, int rows) {
  std::vector<std::string> grid(static_cast<std::size_t>(rows), std::string(80, '.'));
  int x = 1, y = 1;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\x1B' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      std::size_t j = i + 2;
      while (j < bytes.size() && !(bytes[j] >= 0x40 && bytes[j] <= 0x7E)) ++j;
      const std::string params = bytes.substr(i + 2, j - i - 2);
      if (bytes[j] == 'H') {
        y = std::stoi(params.substr(0, params.find(';')));
        x = std::stoi(params.substr(params.find(';') + 1));
      } else if (bytes[j] == 'J') {
        for (std::string& r : grid) r.assign(80, ' ');
      }
      i = j;
      continue;
    }
    EXPECT_TRUE(y >= 1 && y <= rows && x >= 1 && x <= 80) << "drawn outside the terminal at " << x << "," << y;
    if (y >= 1 && y <= rows && x >= 1 && x <= 80)
      grid[static_cast<std::size_t>(y - 1)][static_cast<std::size_t>(x - 1)] = bytes[i];
    ++x;
  }
  return grid;
}

Cells Numbered() {
  Cells c = Blank();
  for (int row = 1; row <= 25; ++row) Set(c, 1, row, static_cast<std::uint8_t>('A' + row - 1), 0x07);
  return c;
}

TEST(ConsoleRenderer, AShortTerminalShowsTheBottomRowsWhole) {
  struct Row {
    const char* Name;
    int Rows;
    char Top;  // the screen row on the terminal's first row
  };
  const Row rows[] = {{"24 rows", 24, 'B'}, {"20 rows", 20, 'F'}, {"one row", 1, 'Y'}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    ConsoleRenderer r;
    r.SetRows(row.Rows);
    EXPECT_EQ(r.HiddenRows(), 25 - row.Rows);
    Cells cells = Numbered();
    const std::string frame = r.Frame(cells, 10, 25);
    const std::vector<std::string> shown = Shown(frame, row.Rows);
    EXPECT_EQ(shown.front()[0], row.Top);
    EXPECT_EQ(shown.back()[0], 'Y');  // the status bar's last row is the terminal's last
    EXPECT_TRUE(frame.ends_with("\x1B[" + std::to_string(row.Rows) + ";10H\x1B[?25h"));
    // A change in a hidden row sends nothing; in a shown one, its cell at its place.
    Set(cells, 5, 25 - row.Rows, 'h', 0x07);
    EXPECT_EQ(r.Frame(cells, 10, 25), "");
    Set(cells, 5, 25, 'z', 0x07);
    EXPECT_EQ(r.Frame(cells, 10, 25), "\x1B[?25l\x1B[" + std::to_string(row.Rows) + ";5Hz\x1B[" +
                                          std::to_string(row.Rows) + ";10H\x1B[?25h");
    // The cursor in a row not shown stands on the top row.
    EXPECT_EQ(r.Frame(cells, 3, 1), "\x1B[1;3H");
  }
  // 25 rows or more, or a size not known: as before.
  for (const int rows : {0, 25, 50}) {
    ConsoleRenderer r;
    r.SetRows(rows);
    EXPECT_EQ(r.HiddenRows(), 0);
    EXPECT_EQ(Shown(r.Frame(Numbered(), 1, 1), 25).front()[0], 'A');
  }
}

TEST(ConsoleRenderer, ANoteStandsOverTheTopRowUntilCleared) {
  ConsoleRenderer r;
  r.SetRows(24);
  r.SetNote("Needs 25 rows");
  const Cells cells = Numbered();
  std::vector<std::string> shown = Shown(r.Frame(cells, 1, 25), 24);
  EXPECT_EQ(shown[0], "Needs 25 rows" + std::string(67, ' '));
  EXPECT_EQ(shown[1][0], 'C');
  EXPECT_EQ(r.Frame(cells, 1, 25), "");
  r.ClearNote();
  shown = Shown(r.Frame(cells, 1, 25), 24);
  EXPECT_EQ(shown[0][0], 'B');
  EXPECT_FALSE(r.HasNote());
}

TEST(Cp437, GlyphsAndTypedCharacters) {
  struct Row {
    std::uint8_t Byte;
    char32_t Code;
  };
  const Row rows[] = {{0x01, U'\u263A'}, {0x41, U'A'}, {0x7F, U'\u2302'}, {0x80, U'\u00C7'},
                      {0xB3, U'\u2502'}, {0xDB, U'\u2588'}, {0xE1, U'\u00DF'}, {0xFF, U'\u00A0'}};
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.Byte));
    EXPECT_EQ(Cp437ToUnicode(row.Byte), row.Code);
    // Control codes and 0x7F are checked in one direction only.
    if (row.Byte >= 0x20 && row.Byte != 0x7F) {
      EXPECT_EQ(UnicodeToCp437(row.Code), std::optional<std::uint8_t>(row.Byte));
    }
  }
  // Every upper-half byte goes there and back.
  for (int b = 0x80; b <= 0xFF; ++b)
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<std::uint8_t>(b))),
              std::optional<std::uint8_t>(static_cast<std::uint8_t>(b)));
  EXPECT_EQ(UnicodeToCp437(U'\u20AC'), std::nullopt);
  EXPECT_EQ(UnicodeToCp437(U'\u263A'), std::nullopt);  // control glyphs are not typed keys
}

}  // namespace
}  // namespace quiv::platform
