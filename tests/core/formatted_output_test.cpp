/*
 * Checks formatted and literal writes on an open remote call, comparing the bytes sent to the
 * caller with the local screen. Formatted text has its codes acted on, even those that arrive in
 * arguments, while WriteLiteral shows the same codes as plain characters. The terminal is set to
 * ANSI, so colour changes appear in the sent bytes as escape sequences.
 */
#include "kit/term/formatted_output.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/console.h"
#include "core/caller_link.h"
#include "term/term_test_util.h"

namespace quiv {
namespace {

class FormattedOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s.Edges.Console = console_.get();
    SetWord(s.Records.ExitInfo.Bytes, exitinfo::TimeLimit, 1000);
    s.Watch.ClockFrozen = true;
    testing::ConnectCaller(s, sent);
    s.Mode.Terminal.Ansi = true;
    // Starting both attributes at 07h makes the colour bytes predictable: going to 0Eh sends 1;33
    // and returning to 07h sends 0.
    s.Edges.CurrentAttr = 0x07;
    s.Edges.Screen.TextAttr = 0x07;
  }
  std::string Line(int row) const { return testing::TrimmedRow(s.Edges.Screen, row); }
  std::unique_ptr<platform::Console> console_ = platform::Console::Headless();
  DoorState s;
  std::string sent;
};

// The formatted text is one write statement: the codes in the format and in the arguments
// act, centring measures the whole line.
TEST_F(FormattedOutputTest, CodesWorkInTheFormattedText) {
  const std::string name = "Nemo";
  WriteLnF(s.Channels, "`F14:{}`F7: has {:>3} minutes", name, 45);
  EXPECT_EQ(sent, "\x1b[1;33mNemo\x1b[0m has  45 minutes\r\n");
  EXPECT_EQ(Line(1), "Nemo has  45 minutes");
  EXPECT_EQ(s.Edges.Screen.AttrAt(1, 1), 0x0E);
  EXPECT_EQ(s.Edges.Screen.AttrAt(6, 1), 0x07);
  sent.clear();
  WriteF(s.Channels, "`C:{} {}", "centred", std::string_view("text"));
  // "centred text" is 12 wide, so it starts at column 41 - 6 = 35, after 34 blanks.
  EXPECT_EQ(Line(2), std::string(41 - 12 / 2 - 1, ' ') + "centred text");
  // Ends row 2, so the next write starts on row 3.
  WriteLnF(s.Channels, "");
  WriteF(s.Channels, "{:05.1f}|{:x}|{}|{{}}", 3.14159, 255, 'c');
  EXPECT_EQ(Line(3), "003.1|ff|c|{}");
}

TEST_F(FormattedOutputTest, WriteLiteralShowsCodesAsText) {
  s.Edges.Screen.GotoXY(1, 1);
  WriteLiteral(s.Channels, "`F12:red?\x06" "A");
  EXPECT_EQ(sent.substr(0, 8), "`F12:red");
  EXPECT_EQ(Line(1).substr(0, 9), "`F12:red?");
  // Both switches must be on after the call, or later writes would show their codes as text.
  EXPECT_TRUE(s.Filter.BacktickCodesOn);
  EXPECT_TRUE(s.Filter.TextMacrosOn);
  // Not centred either, at the start or where a channel piece would start.
  s.Edges.Screen.GotoXY(1, 2);
  WriteLiteral(s.Channels, "`C:left");
  EXPECT_EQ(Line(2), "`C:left");
  s.Edges.Screen.GotoXY(1, 3);
  // The 128 dashes fill one channel piece, so the code opens the next. On screen, 80 dashes fill
  // row 3 and 48 go to row 4.
  WriteLiteral(s.Channels, std::string(128, '-') + "`c:x");
  EXPECT_EQ(Line(4), std::string(48, '-') + "`c:x");
  sent.clear();
  WriteLnF(s.Channels, "{}", "`F12:x");
  EXPECT_EQ(sent, "\x1b[1;31mx\r\n");
}

}  // namespace
}  // namespace quiv
