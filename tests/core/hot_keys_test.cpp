/*
 * Presses the sysop's hot keys by calling their functions directly, without going through the key
 * table, and checks what each one leaves behind. The door starts as a local call with a scripted
 * console; MakeRemote turns it into a remote one whose port calls are written down as text.
 * Results are read back from the ExitInfo record, from screen rows 24 and 25, from the port log
 * and from files in a scratch directory. A key that ends the call does so by throwing ProgramEnd,
 * which EndCode turns into a number to compare.
 */
#include "kit/sysop/hot_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "kit/bbsfiles/limits_layout.h"
#include "kit/comm/fossil.h"
#include "kit/core/door_state.h"
#include "kit/sysop/status_bar.h"
#include "kit/term/door_output.h"
#include "kit/util/program_end.h"
#include "platform/fossil_driver.h"
#include "platform/signals.h"
#include "sysop/port_log.h"
#include "sysop/sysop_fixture.h"

namespace quiv {
namespace {

using sysoptest::AttrRow;
using sysoptest::PortLog;
using sysoptest::Pad80;
using sysoptest::kStatusAttr;
using sysoptest::ReadFile;
using sysoptest::WriteFile;

// The tests rely on the caller that MakeCaller sets up: security 100, a time limit of 45 and
// SysopNext set. Changing any of these there breaks expectations below that never set the value
// themselves.
class HotKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sysoptest::MakeCaller(s.Paths, s.Mode, s.Records, dir.Dir());
    s.Paths.DropDir = dir.Dir();
    s.Mode.LocalMode = true;
    s.Edges.Console = &console;
  }
  // A remote call on COM1 whose port calls are written to portLog.
  void MakeRemote() {
    // The mode, the port number and the factory must be in place before OpenDoorPort uses them.
    // Opening leaves portLog empty, which the remote hang-up test needs because it compares the
    // whole log without clearing it first.
    s.Mode.LocalMode = false;
    s.Mode.ComPortNumber = 1;
    s.Edges.FossilFactory = [this](std::uint16_t) { return std::make_unique<PortLog>(&portLog); };
    OpenDoorPort(s.Mode, s.Records, s.Link, s.Edges);
  }
  // How a key's press ended the call: its exit code, or -1 when the call goes on.
  template <class Press>
  int EndCode(Press press) {
    // Only ProgramEnd counts as an end of the call; any other exception passes through and fails
    // the test.
    try {
      press();
    } catch (const ProgramEnd& e) {
      return e.Code;
    }
    return -1;
  }

  // The door is declared last and so destroyed first: it holds a pointer to console, and its
  // driver holds one to portLog, so both must outlive it.
  sysoptest::ScratchDir dir;
  sysoptest::ScriptedConsole console;
  std::string portLog;
  DoorState s;
};

TEST_F(HotKeysTest, FunctionKeyEntriesRunTheirOwnCommand) {
  s.Paths.StartDir = dir.Dir();
  s.Paths.ExitInfoPath = dir / "EXITINFO.BBS";
  s.Records.ExitInfoLoaded = true;
  WriteFile(s.Paths.ExitInfoPath, std::string(s.Records.ExitInfo.Bytes.begin(), s.Records.ExitInfo.Bytes.end()));
  // The blank between the number and >> matters to the shell: 1>>fkeys.txt would be read as
  // redirecting descriptor 1, and the digit would be lost from the output.
  for (int n = 1; n <= 10; ++n)
    SetPString(s.Records.Config.Bytes, config::FunctionKey(n),
               "  /bin/sh /C echo " + std::to_string(n) + " >>fkeys.txt  ");
  SetPString(s.Records.Config.Bytes, config::FunctionKey(4), "?/bin/sh /C echo no >>fkeys.txt");
  SetPString(s.Records.Config.Bytes, config::FunctionKey(5), "   ");
  // Keys 1, 2 and 10 keep their commands, while 4 and 5 were overwritten above. Since each command
  // appends, the file shows both which entries ran and in what order, and key 10 shows that a
  // two-digit number finds its own entry.
  for (int n : {1, 2, 4, 5, 10})
    FunctionKeyCommand(s.Keys, s.Watch, s.Edges, s.Mode, s.Records, s.Link, s.Term, s.Channels, s.Display, s.Paths,
                       s.HostMode, s.Language, n);
  EXPECT_EQ(ReadFile(dir / "fkeys.txt"), "1\n2\n10\n") << "? and blank entries do nothing";
}

// The entry names no extension, and both variants exist. With Avatar off, the ANSI file must win
// over the plain one.
TEST_F(HotKeysTest, FunctionKeyWithHashShowsTheFileForTheCallersTerminal) {
  s.Paths.HomeDir = dir.Dir();
  s.Mode.Terminal.Avatar = false;
  WriteFile(dir / "HELLO.ANS", "ansi variant\r\n");
  WriteFile(dir / "HELLO.ASC", "plain variant\r\n");
  SetPString(s.Records.Config.Bytes, config::FunctionKey(2), "#HELLO");
  FunctionKeyCommand(s.Keys, s.Watch, s.Edges, s.Mode, s.Records, s.Link, s.Term, s.Channels, s.Display, s.Paths,
                     s.HostMode, s.Language, 2);
  EXPECT_NE(s.Edges.Screen.Row(1).find("ansi variant"), std::string::npos) << s.Edges.Screen.Row(1);
}

TEST_F(HotKeysTest, QuitAndLocalHangUpEndTheCall) {
  EXPECT_EQ(EndCode([] { QuitKey(); }), 0);
  // A local call has no line to drop, so the key itself ends the program. The remote case below
  // lowers DTR and returns to its caller instead.
  EXPECT_EQ(EndCode([this] { HangUpKey(s.Mode, s.Link); }), 0);
}

TEST_F(HotKeysTest, RemoteHangUpLowersDtrAndReturns) {
  MakeRemote();
  EXPECT_EQ(EndCode([this] { HangUpKey(s.Mode, s.Link); }), -1);
  EXPECT_EQ(portLog, "dtr0 ");
}

TEST_F(HotKeysTest, LockOutLeavesNoLevelAndNoTime) {
  MakeRemote();
  // The limits lie on both sides of the signed 16-bit boundary: 40000 read as signed would be
  // -25536, and 65535 would be -1. The result must be zero time for all of them.
  for (std::uint16_t limit : {45, 32767, 40000, 65535}) {
    SCOPED_TRACE(limit);
    portLog.clear();
    SetWord(s.Records.ExitInfo.Bytes, exitinfo::Security, 100);
    SetWord(s.Records.ExitInfo.Bytes, exitinfo::TimeLimit, limit);
    EXPECT_EQ(EndCode([this] {
                LockOutKey(s.OwnKeys, s.Term, s.Channels, s.Display, s.Paths, s.Log, s.HostMode, s.Language);
              }),
              0);
    EXPECT_EQ(GetWord(s.Records.ExitInfo.Bytes, exitinfo::Security), 0);
    EXPECT_EQ(GetWord(s.Records.ExitInfo.Bytes, exitinfo::TimeLimit), 0);
    // Only the two ends of the log are fixed, the purge first and the lowered DTR last; what goes
    // to the port in between is left open.
    EXPECT_EQ(portLog.substr(0, 6), "purge ");
    EXPECT_EQ(portLog.substr(portLog.size() - 5), "dtr0 ");
  }
}

TEST_F(HotKeysTest, SecurityLevelTypedOnTheStatusLine) {
  struct Row {
    const char* Name;
    std::uint16_t Start;
    std::string Keys;
    std::uint16_t Want;
  };
  // A digit typed first starts a new number, but a backspace first edits the old one: 100 becomes
  // 10, and 5 then makes 105. The upper bound is tested per digit: 6553 followed by 6 would be
  // 65536, so the 6 is dropped and 6553 stays, while 6553 followed by 5 just fits.
  const Row rows[] = {
      {"first digit replaces", 100, "25\r", 25},
      {"backspace first keeps the rest", 100, "\b5\r", 105},
      {"backspace twice", 100, "\b\b\r", 1},
      {"a digit past 65535 is ignored", 100, "65536\r", 6553},
      {"65535 is allowed", 1, "65535\r", 65535},
      {"other keys are ignored", 100, "a-3 x\r", 3},
      {"escape changes nothing", 100, "25\x1B", 100},
      {"enter at once keeps the level", 100, "\r", 100},
      {"no more keys: as escape", 100, "99", 100},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    SetWord(s.Records.ExitInfo.Bytes, exitinfo::Security, row.Start);
    console.Type(row.Keys);
    SecurityKey(s.Edges, s.Paths, s.Mode, s.Records, s.Language);
    EXPECT_EQ(GetWord(s.Records.ExitInfo.Bytes, exitinfo::Security), row.Want);
    // Ignored keys must be consumed too; one left in the queue would be typed into the next row's
    // prompt.
    EXPECT_EQ(console.Left(), 0u);
  }
}

// A terminal that sends nothing more: a request to end (or a hang-up) lets the prompt go,
// so the watchdog can end the call instead of the door waiting for ever.
TEST_F(HotKeysTest, PromptsGiveWayToARequestToEnd) {
  // With Headless off, an empty key queue does not count as an answer, so only the request to end
  // can release the two prompts.
  console.Headless = false;
  platform::SetTerminateRequested(true);
  SecurityKey(s.Edges, s.Paths, s.Mode, s.Records, s.Language);
  PagingOptionsKey(s.Edges, s.Paths, s.Mode, s.Records, s.Language);
  // The request is process-wide and is not cleared by the prompts that give way to it, so it must
  // be lowered here or it would reach later tests.
  platform::SetTerminateRequested(false);
  EXPECT_EQ(GetWord(s.Records.ExitInfo.Bytes, exitinfo::Security), 100);
  EXPECT_FALSE(std::filesystem::exists(dir / "PageStat.RA"));
}

TEST_F(HotKeysTest, SecurityPromptStaysWhileTheBarIsOff) {
  ShowStatusPage(s.Edges, s.Paths, s.Mode, s.Records, s.Language, 10);
  std::string shown;
  console.Type("2\x1B");
  // The row is captured at every read and the last capture stays: the read that fetches Escape
  // happens after the 2 has been drawn.
  console.OnRead = [&] { shown = s.Edges.Screen.Row(24); };
  // Any attribute that differs from the status bar's will do; the prompt draws in its own colours
  // and must put this one back.
  s.Edges.CurrentAttr = 0x4A;
  SecurityKey(s.Edges, s.Paths, s.Mode, s.Records, s.Language);
  EXPECT_EQ(shown, Pad80("Enter new security: 2_"));
  EXPECT_EQ(s.Edges.Screen.Row(24), Pad80("Enter new security: 2_"));
  EXPECT_EQ(s.Edges.Screen.Row(25), std::string(80, ' '));
  EXPECT_EQ(AttrRow(s.Edges.Screen, 24), std::string(80, static_cast<char>(kStatusAttr)));
  EXPECT_EQ(AttrRow(s.Edges.Screen, 25), std::string(80, static_cast<char>(kStatusAttr)));
  EXPECT_EQ(s.Edges.CurrentAttr, 0x4A);
}

// Level 25 is not in the file, so the nearest level below it applies, which is 20. Its 60 minutes
// less the 10 already elapsed leave 50, and its download limit is 20 * 100 = 2000.
TEST_F(HotKeysTest, SecurityLevelTakesTheLimitsOfItsLevel) {
  std::string file;
  for (auto [level, minutes] : {std::pair{10, 30}, {20, 60}, {30, 90}}) {
    LimitsImage rec;
    SetWord(rec.Bytes, limits::Security, static_cast<std::uint16_t>(level));
    SetWord(rec.Bytes, limits::LTime, static_cast<std::uint16_t>(minutes));
    SetWord(rec.Bytes, limits::L9600, static_cast<std::uint16_t>(level * 100));
    file.append(rec.Bytes.begin(), rec.Bytes.end());
  }
  WriteFile(dir / "LIMITS.RA", file);
  SetWord(s.Records.ExitInfo.Bytes, exitinfo::Elapsed, 10);
  ShowStatusPage(s.Edges, s.Paths, s.Mode, s.Records, s.Language, 1);
  console.Type("25\r");
  SecurityKey(s.Edges, s.Paths, s.Mode, s.Records, s.Language);
  EXPECT_EQ(GetWord(s.Records.ExitInfo.Bytes, exitinfo::Security), 25);
  EXPECT_EQ(GetWord(s.Records.ExitInfo.Bytes, exitinfo::TimeLimit), 50);
  EXPECT_EQ(GetWord(s.Records.ExitInfo.Bytes, exitinfo::DownloadLimit), 2000);
  EXPECT_EQ(s.Edges.Screen.Row(25).substr(0, 30), "Security: 25    Time: 50 mins ") << "page 1 redrawn";
}

TEST_F(HotKeysTest, PagingOptions) {
  struct Row {
    const char* Keys;
    const char* Want;  // PageStat.RA afterwards, "" = not written
  };
  // Either case is accepted and foreign keys are skipped: in xn the x does nothing and n writes 3.
  // Escape, or running out of keys as in zz, leaves the file unwritten.
  const Row rows[] = {
      {"xn", "3\r\n"}, {"O", "2\r\n"}, {"qh", "1\r\n"}, {"\x1B", ""}, {"zz", ""},
  };
  const std::string path = dir / "PageStat.RA";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Keys);
    // The file from the previous row must go, or a row that writes nothing would read the old
    // answer.
    std::filesystem::remove(path);
    console.Type(row.Keys);
    PagingOptionsKey(s.Edges, s.Paths, s.Mode, s.Records, s.Language);
    EXPECT_EQ(ReadFile(path), row.Want);
  }
}

TEST_F(HotKeysTest, PagingPromptOnTheStatusRows) {
  ShowStatusPage(s.Edges, s.Paths, s.Mode, s.Records, s.Language, 10);
  console.Type("\x1B");
  PagingOptionsKey(s.Edges, s.Paths, s.Mode, s.Records, s.Language);
  EXPECT_EQ(s.Edges.Screen.Row(24), Pad80("Paging options: Paging Hours/Off/oN. (H/O/N)"));
  EXPECT_EQ(s.Edges.Screen.Row(25), std::string(80, ' '));
  EXPECT_EQ(AttrRow(s.Edges.Screen, 24), std::string(80, static_cast<char>(kStatusAttr)));
}

// The flag starts set, so the first press clears it and takes [SN] off the bar, and the second
// brings both back.
TEST_F(HotKeysTest, SysopNextTogglesAndRedrawsPageOne) {
  ShowStatusPage(s.Edges, s.Paths, s.Mode, s.Records, s.Language, 1);
  SysopNextKey(s.Edges, s.Paths, s.Mode, s.Records, s.Language);
  EXPECT_FALSE(GetBool(s.Records.ExitInfo.Bytes, exitinfo::SysopNext));
  EXPECT_EQ(s.Edges.Screen.Row(25).find("[SN]"), std::string::npos);
  SysopNextKey(s.Edges, s.Paths, s.Mode, s.Records, s.Language);
  EXPECT_TRUE(GetBool(s.Records.ExitInfo.Bytes, exitinfo::SysopNext));
  EXPECT_EQ(s.Edges.Screen.Row(25).substr(38, 4), "[SN]");
}

TEST_F(HotKeysTest, MoreTimeAddsAMinuteAndShowsPageOne) {
  ShowStatusPage(s.Edges, s.Paths, s.Mode, s.Records, s.Language, 3);
  MoreTimeKey(s.OwnKeys, s.Paths, s.Language);
  EXPECT_EQ(GetWord(s.Records.ExitInfo.Bytes, exitinfo::TimeLimit), 46);
  EXPECT_EQ(StatusPage(s.Records), 1);
}

// The key treats the current minute as spent: the limit drops from 45 to 44 while the elapsed
// count rises from 5 to 6.
TEST_F(HotKeysTest, LessTimeCountsAWholeMinuteAndShowsPageOne) {
  ShowStatusPage(s.Edges, s.Paths, s.Mode, s.Records, s.Language, 3);
  SetWord(s.Records.ExitInfo.Bytes, exitinfo::Elapsed, 5);
  s.Watch.MinuteTicks = 500;  // ticks towards the next minute are dropped
  s.Watch.ClockFrozen = true;  // no real ticks join in while the test runs
  LessTimeKey(s.OwnKeys, s.Paths, s.Language);
  EXPECT_EQ(StatusPage(s.Records), 1);
  EXPECT_EQ(GetWord(s.Records.ExitInfo.Bytes, exitinfo::TimeLimit), 44);
  EXPECT_EQ(GetWord(s.Records.ExitInfo.Bytes, exitinfo::Elapsed), 6);
  EXPECT_EQ(s.Watch.MinuteTicks, 0);
}

// Taking the last minute brings the limit to 0 and ends the call. Adding one to 65535 also gives 0
// in 16 bits, yet the call goes on, so the end must come from the key and not from the value
// alone.
TEST_F(HotKeysTest, LessTimeOnTheLastMinuteEndsTheCallAndMoreTimeNever) {
  s.Watch.ClockFrozen = true;
  SetWord(s.Records.ExitInfo.Bytes, exitinfo::TimeLimit, 1);
  EXPECT_EQ(EndCode([this] { LessTimeKey(s.OwnKeys, s.Paths, s.Language); }), 0);
  SetWord(s.Records.ExitInfo.Bytes, exitinfo::TimeLimit, 65535);
  EXPECT_EQ(EndCode([this] { MoreTimeKey(s.OwnKeys, s.Paths, s.Language); }), -1);
  EXPECT_EQ(GetWord(s.Records.ExitInfo.Bytes, exitinfo::TimeLimit), 0) << "wraps, but does not end";
}

TEST(LineNoise, FiftyOneCharactersNeverAnExcludedOne) {
  const std::string excluded("\x01\x06\x0B\x0C\x11\x13\x16\x17\x19\x1A\x60", 11);
  int control = 0, total = 0;
  // Fixed seeds make the run repeatable, since the standard defines the sequence of minstd_rand.
  // 200 strings of 51 give 10200 characters, so the last check needs more than 10200 * 66 / 255 =
  // 2640 of them at or below 32.
  for (unsigned seed = 1; seed <= 200; ++seed) {
    std::minstd_rand random(seed);
    const std::string noise = MakeLineNoise(random);
    ASSERT_EQ(noise.size(), 51u);
    for (char c : noise) {
      const auto b = static_cast<unsigned char>(c);
      EXPECT_EQ(excluded.find(c), std::string::npos) << int(b);
      EXPECT_LE(b, 254);
      control += b <= 32;
      ++total;
    }
  }
  // An even draw gives 33 in 255 (13%); the triple draw gives about twice that.
  EXPECT_GT(control * 255, total * 33 * 2);
}

}  // namespace
}  // namespace quiv
