/*
 * Exercises the door's text channels on a headless console: how a write is cut into pieces, polled
 * for keys, centred and aborted, and how a line is read and echoed. Most tests queue keys or set
 * state, write or read through s.Channels and then compare the local screen. Those that look at
 * the pieces themselves put Record in place of the installed transfer procedure, which works only
 * after SetUp has installed the channels.
 */
#include "kit/term/door_output.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kit/core/door_state.h"
#include "platform/console.h"
#include "support/fake_clock.h"
#include "term/term_test_util.h"

namespace quiv {
namespace {

// An open local call on a headless console; the clock stands still.
class DoorOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s.Edges.Console = console_.get();
    s.Mode.DoorOpen = true;
    s.Mode.LocalMode = true;
    s.Watch.ClockFrozen = true;
    // A large time limit keeps the door's time checks from interfering with the expected output.
    SetWord(s.Records.ExitInfo.Bytes, exitinfo::TimeLimit, 1000);
    s.Edges.UseClock(clock_);
    InstallDoorOutput(s.Channels);
    Pieces().clear();
  }
  void Type(std::string_view keys) {
    // A plain key has its character first and 0 second. Extended keys are the reverse, 0 and then
    // a code, so tests push those directly.
    for (char k : keys) console_->PushKey({static_cast<std::uint8_t>(k), 0});
  }
  std::string Line(int row) const { return testing::TrimmedRow(s.Edges.Screen, row); }
  // Records every piece the standard output channel hands on.
  static int Record(OutputRoad&, TextChannel& c) {
    // The text is copied with its length, and a call with nothing pending records no empty piece.
    // Setting BufPos to 0 marks the buffer as consumed; otherwise the same text would be handed on
    // again.
    if (c.BufPos > 0) Pieces().emplace_back(c.Buffer.data(), c.BufPos);
    c.BufPos = 0;
    return 0;
  }
  // Record is installed as a plain function and has no fixture to reach, so the list is static. It
  // therefore outlives each test and has to be cleared before use.
  static std::vector<std::string>& Pieces() {
    static std::vector<std::string> p;
    return p;
  }

  std::unique_ptr<platform::Console> console_ = platform::Console::Headless();
  testing::FakeClock clock_;
  // Declared after the console and the clock so that it is destroyed before them, as it holds a
  // raw pointer to the console.
  DoorState s;
};

TEST_F(DoorOutputTest, StatementsArriveInPiecesOf128) {
  struct Row {
    const char* Name;
    std::function<void(DoorState&)> Statement;
    std::vector<std::string> Want;
  };
  // A piece holds 128 characters: 300 give 128, 128 and 44. With 127 letters only the CR still
  // fits and the LF travels alone, while 126 leave room for both.
  const std::string a300(300, 'a');
  const std::string b127(127, 'b');
  const std::string c126(126, 'c');
  const Row rows[] = {
      {"long text", [&](DoorState& st) { Write(st.Channels, a300); },
       {a300.substr(0, 128), a300.substr(0, 128), a300.substr(0, 44)}},
      {"line end split when it does not fit", [&](DoorState& st) { WriteLn(st.Channels, b127); }, {b127 + "\r", "\n"}},
      {"line end kept when it fits", [&](DoorState& st) { WriteLn(st.Channels, c126); }, {c126 + "\r\n"}},
      {"several arguments are one statement",
       [](DoorState& st) { Write(st.Channels, "a", 5, 'c', std::string("d")); }, {"a5cd"}},
      {"numbers keep their sign; a byte is a number",
       [](DoorState& st) { Write(st.Channels, -5, ' ', std::uint8_t{65}, ' ', 4000000000u); }, {"-5 65 4000000000"}},
      {"empty line", [](DoorState& st) { WriteLn(st.Channels); }, {"\r\n"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    Pieces().clear();
    // Both procedures are replaced, so no piece can reach the screen by the other route.
    s.Channels.Output.InOut = s.Channels.Output.Flush = Record;
    row.Statement(s);
    EXPECT_EQ(Pieces(), row.Want);
  }
}

// Every piece is followed by one input poll, which reads the clock once for everything in
// it; a statement that filled its last piece exactly ends with no piece and no poll.
TEST_F(DoorOutputTest, EachPieceReadsTheClockOnce) {
  struct Row {
    const char* Name;
    std::size_t Length;
    int Readings;
  };
  for (const Row row : {Row{"one short piece", 5, 1}, Row{"one whole piece", 128, 1},
                        Row{"three pieces", 300, 3}, Row{"two whole pieces", 256, 2}}) {
    SCOPED_TRACE(row.Name);
    // Reset for each row so that only this statement's readings count.
    clock_.TickReadings = 0;
    Write(s.Channels, std::string(row.Length, 'x'));
    EXPECT_EQ(clock_.TickReadings, row.Readings);
  }
}

TEST_F(DoorOutputTest, TextReachesTheLocalScreen) {
  WriteLn(s.Channels, "Hello");
  Write(s.Channels, "world");
  EXPECT_EQ(Line(1), "Hello");
  EXPECT_EQ(Line(2), "world");
  // Columns count from 1, so five letters leave the cursor on column 6.
  EXPECT_EQ(s.Edges.Screen.CursorX(), 6);
}

TEST_F(DoorOutputTest, CentringMovesTheCursorFirst) {
  struct Row {
    const char* Name;
    std::string Piece;
    bool Macros;
    int Column;
  };
  // The start column is 41 minus half the width, rounded down: 5 letters give 41 - 2 = 39, 2 give
  // 40, and 80 or 81 give 1. Only the text up to the line end is measured.
  const Row rows[] = {
      {"five letters", "`C:Hello\r\n", true, 39},
      {"lower-case c", "`c:Hello\r\n", true, 39},
      {"backtick code not counted", "`C:`F4:Title", true, 39},
      {"longer than 80", "`C:" + std::string(81, 'x'), true, 1},
      {"exactly 80", "`C:" + std::string(80, 'x'), true, 1},
      {"cut at the line end", "`C:ab\r\ncdefgh", true, 40},
      {"macros off: a ^F pair is two characters", "`C:\x06" "Axy", false, 39},
      {"macros off: a ^K pair is two characters", "`C:\x0B" "[xy", false, 39},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    s.Filter.TextMacrosOn = row.Macros;
    s.Edges.Screen.ClrScr();
    s.Edges.Screen.GotoXY(1, 5);
    Write(s.Channels, row.Piece);
    // Where the first visible character landed is the column the cursor was moved to.
    const std::string text = s.Edges.Screen.Row(5);
    // A blank row must stop the test here, since npos would otherwise be converted into a
    // meaningless column. Otherwise the index counts from 0 and the column from 1, hence the + 1
    // below.
    const auto first = text.find_first_not_of(' ');
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(static_cast<int>(first) + 1, row.Column);
    s.Filter.TextMacrosOn = true;
  }
}

TEST_F(DoorOutputTest, AbortKeysStopTheDisplay) {
  struct Row {
    const char* Name;
    std::vector<PcKey> Keys;
    std::string Shown;
    std::string LocalKeysAfter;
    bool Aborted;
  };
  const Row rows[] = {
      {"abort key stops after the character in hand", {{'S', 0}}, "a", "S", true},
      {"another key is lost", {{'x', 0}}, "abcdef", "", false},
      {"an extended key is dropped whole", {{0, 0x48}}, "abcdef", "", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    s.Edges.Screen.ClrScr();
    s.Keys.LocalKeys.clear();
    // Set again for each row, because an abort overwrites it.
    s.Keys.AbortKeys = "sS";
    for (auto k : row.Keys) console_->PushKey(k);
    Write(s.Channels, "abcdef");
    EXPECT_EQ(Line(1), row.Shown);
    EXPECT_EQ(s.Keys.LocalKeys, row.LocalKeysAfter);
    // An abort is marked by a NUL at the front of AbortKeys. The key that caused it stays in
    // LocalKeys for whoever reads next.
    EXPECT_EQ(!s.Keys.AbortKeys.empty() && s.Keys.AbortKeys[0] == '\0', row.Aborted);
    // Output stays suppressed until the display routine clears AbortKeys.
    Write(s.Channels, "zz");
    EXPECT_EQ(Line(1), row.Aborted ? row.Shown : row.Shown + "zz");
    s.Keys.AbortKeys.clear();
  }
}

TEST_F(DoorOutputTest, ReadLineEditsAndEchoes) {
  struct Row {
    const char* Name;
    std::string Keys;
    std::string Line;
    std::string Echo;
  };
  // These keys come from the local console, where 7Fh is an ordinary character that is stored and
  // shown. Every row ends in CR, which completes the line.
  const Row rows[] = {
      {"backspace edits", "ab\bc\r", "ac", "ac"},
      {"backspace on an empty line does nothing", "\b\bx\r", "x", "x"},
      {"control keys ignored", "a\x01\x1B\x7F" "b\r", "a\x7F" "b", "a\x7F" "b"},
      {"a backtick is stored and shown once", "a`b\r", "a`b", "a`b"},
      // What the caller types is never a code: no colour, no macro (^F), no sequence (^K), no
      // hot key (^X, ESC).
      {"typed codes are text", "`F14:x\x06" "A\x0B[y\x18\x1B" "z\r", "`F14:xA[yz", "`F14:xA[yz"},
      {"empty line", "\r", "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    s.Edges.Screen.ClrScr();
    Type(row.Keys);
    EXPECT_EQ(ReadLn(s.Channels), row.Line);
    EXPECT_EQ(Line(1), row.Echo);
    EXPECT_EQ(s.Edges.Screen.CursorY(), 2);  // the line end was echoed
  }
}

TEST_F(DoorOutputTest, ExtendedKeysAreNotPartOfALine) {
  // Were the second half of the pair taken as text, 48h would put an H in the line.
  console_->PushKey({0, 0x48});
  Type("a\r");
  EXPECT_EQ(ReadLn(s.Channels), "a");
}

// Telnet clients send 7Fh for Backspace, which the caller's key stream gives as Del.
TEST_F(DoorOutputTest, TheCallersDelEditsAsBackspaceTheSysopsDoesNot) {
  // The explicit length of 7 is needed because the text contains a NUL. NUL and 53h together are
  // Del, which here removes the c.
  s.Keys.RemoteKeys = std::string("abc\0\x53x\r", 7);
  EXPECT_EQ(ReadLn(s.Channels), "abx");
  EXPECT_EQ(Line(1), "abx");

  s.Edges.Screen.ClrScr();
  Type("ab");
  // The same Del pair from the local keyboard leaves the c-less line "ab" untouched.
  console_->PushKey({0, 0x53});
  Type("c\r");
  EXPECT_EQ(ReadLn(s.Channels), "abc");
}

TEST_F(DoorOutputTest, AFullLineTakesAndShowsNoMoreButStaysEditable) {
  // The line holds 126 characters, so the last 4 of the 130 are dropped. The backspace then
  // removes the 126th and y takes its place.
  Type(std::string(130, 'x') + "\by\r");
  EXPECT_EQ(ReadLn(s.Channels), std::string(125, 'x') + "y");
  // 126 characters echoed: 80 on the first row, 46 on the second.
  EXPECT_EQ(Line(1), std::string(80, 'x'));
  EXPECT_EQ(Line(2), std::string(45, 'x') + "y");
}

TEST_F(DoorOutputTest, LineReadBeforeDoorOpenEchoesLocally) {
  // Undoes the install from SetUp, so the line is read through the standard channels.
  RestoreStandardChannels(s.Channels);
  s.Mode.DoorOpen = false;
  Type("hi\r");
  EXPECT_EQ(ReadLn(s.Channels), "hi");
  EXPECT_EQ(Line(1), "hi");
}

TEST_F(DoorOutputTest, InstallAndRestoreSwapTheChannels) {
  EXPECT_TRUE(s.Channels.OutputInstalled);
  EXPECT_EQ(s.Channels.Output.Handle, 0xFFFF);
  EXPECT_EQ(s.Channels.Output.ChannelMode, TextChannel::Mode::Output);
  EXPECT_EQ(s.Channels.Input.ChannelMode, TextChannel::Mode::Input);
  EXPECT_EQ(s.Channels.Output.InOut, &DoorTransfer);
  EXPECT_EQ(s.Channels.Output.Flush, &DoorTransfer);
  EXPECT_EQ(s.Channels.Input.InOut, &DoorTransfer);
  EXPECT_NE(s.Channels.Input.Flush, &DoorTransfer);  // opened for reading: flush does nothing
  EXPECT_TRUE(s.Channels.Output.Name.empty());
  // Kept for comparison: if a second install saved the channels current at that time, it would
  // save the door's own procedure, and restoring could no longer bring back the local one.
  const TextChannel::Proc localWrite = s.Channels.LocalConsole.InOut;
  InstallDoorOutput(s.Channels);  // a second install keeps the saved local channels
  EXPECT_EQ(s.Channels.LocalConsole.InOut, localWrite);
  RestoreStandardChannels(s.Channels);
  EXPECT_FALSE(s.Channels.OutputInstalled);
  EXPECT_EQ(s.Channels.Output.InOut, localWrite);
  RestoreStandardChannels(s.Channels);  // twice changes nothing
  EXPECT_EQ(s.Channels.Output.InOut, localWrite);
}

TEST_F(DoorOutputTest, FlushHandsOnPendingText) {
  s.Channels.Output.InOut = Record;
  // Append only fills the buffer and does not end a statement, so nothing is handed on until the
  // flush.
  detail::Append(s.Channels, "pending");
  EXPECT_TRUE(Pieces().empty());
  FlushOutput(s.Channels);
  EXPECT_EQ(Pieces(), std::vector<std::string>{"pending"});
  // Record has emptied the buffer, so a second flush adds no piece.
  FlushOutput(s.Channels);
  EXPECT_EQ(Pieces().size(), 1u);
}

}  // namespace
}  // namespace quiv
