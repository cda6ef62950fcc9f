/*
 * Draws the sysop's status bar into the in-memory screen and compares rows 24 and 25, text and
 * attributes, with what each page should show. Pages 1 to 9 are bar pages and 10 turns the bar
 * off; adding 10 asks for the same page with a forced redraw. While the bar is up the window ends
 * at row 23, otherwise at 25. The fixture fills the caller's records, and Show passes a fixed time
 * so clock and age do not drift. Two plain tests cover the age sum and the colour bytes.
 */
#include "kit/bbsfiles/call_slices.h"

#include <gtest/gtest.h>

#include <string>

#include "kit/res/res_slices.h"
#include "kit/sysop/paging.h"
#include "kit/sysop/status_bar.h"
#include "kit/util/door_edges.h"
#include "platform/dos_file.h"
#include "sysop_fixture.h"

namespace quiv {
namespace {

using sysoptest::AttrRow;
using sysoptest::Pad80;
using sysoptest::FixedNow;
using sysoptest::kChatAttr;
using sysoptest::kStatusAttr;

class StatusBarTest : public ::testing::Test {
 protected:
  void SetUp() override { sysoptest::MakeCaller(paths, mode, records, dir.Dir()); }
  void Show(int page) {
    ShowStatusPageAt(edges, paths, mode, records, language, static_cast<std::uint8_t>(page), FixedNow());
  }

  sysoptest::ScratchDir dir;
  DoorEdges edges;
  CallPaths paths;
  CallMode mode;
  CallRecords records;
  LanguageSlice language;  // no language file: the built-in prompts
};

TEST_F(StatusBarTest, EveryPageDrawsItsTwoRows) {
  struct Row {
    int Page;
    std::string Line1, Line2;
  };
  const Row rows[] = {
      {1, "JOHN PAUL SMITH of SPRINGFIELD at 9600/V42BIS bps         [PAGE ON]  [Line: 2]",
       "Security: 100   Time: 45 mins         [SN] [ANSI] [AVT]              [F9]=Help"},
      {2, "Voice#: 555-0199      Last Call    : 20:15 on 31-Dec-94  First Call : 15-Jan-93",
       "Data #: 555-0101      Times Called : 88        Age : 44   Birthdate : 15-Jun-50"},
      {3, "UpLoads: 150k, 3 files          Downloads: 2048k, 12 files",
       "Flags: (A):X-X-----  (B):-------X  (C):XXXXXXXX  (D):--------"},
      {4, "Last Caller: MARY JONES    Total System Calls : 12345              [Time:21:05]",
       "Next Event: 03:30, errlvl: 99, Com: likes ANSI"},
      {5, "Msgs posted    : 17          Highread : 4321              ENGLISH  Group : 4",
       "Netmail credit : 250         Handle   : JPS"},
      {6, "              velto - a door for RemoteAccess, on the QUIV door kit",
       "                           QUIV door kit 3.0 for Linux"},
      {7, "No EMSI session on this call.", ""},
      {8, "", ""},
      {9, "ALT: [C]hat [E]dit [J]Dos shell [H]angup [L]ockOut [N]extOn [Q]uit to BBS",
       "     [S]ecurity [O]verride Paging  \x18-Inc Time \x19-Dec Time  [F1]-[F7]=Extra Stats"},
  };
  const std::string statusAttrs(80, static_cast<char>(kStatusAttr));
  for (const Row& row : rows) {
    SCOPED_TRACE("page " + std::to_string(row.Page));
    // A colour unlike the bar's own, so a drawing that failed to restore it would show.
    edges.CurrentAttr = 0x3C;
    Show(row.Page + 10);
    EXPECT_EQ(edges.Screen.Row(24), Pad80(row.Line1));
    EXPECT_EQ(edges.Screen.Row(25), Pad80(row.Line2));
    EXPECT_EQ(AttrRow(edges.Screen, 24), statusAttrs);
    EXPECT_EQ(AttrRow(edges.Screen, 25), statusAttrs);
    EXPECT_EQ(StatusPage(records), row.Page);
    EXPECT_EQ(edges.CurrentAttr, 0x3C) << "the attribute is put back";
    EXPECT_EQ(edges.Screen.WindowBottom(), 23);
  }
  // 20 is page 10 forced: both rows are blanked in the normal attribute 07 and given back to the
  // door's window.
  Show(20);
  EXPECT_EQ(edges.Screen.Row(24), std::string(80, ' '));
  EXPECT_EQ(edges.Screen.Row(25), std::string(80, ' '));
  EXPECT_EQ(AttrRow(edges.Screen, 24), std::string(80, '\x07'));
  EXPECT_EQ(AttrRow(edges.Screen, 25), std::string(80, '\x07'));
  EXPECT_EQ(edges.Screen.WindowBottom(), 25);
}

// The left text is cut at 50 characters to leave room for [EMSI] at column 52: 27 for the name, 4
// for " of " and 19 for the location, so HEIGHTS shrinks to H and the speed drops out. On row 25
// only [RIP] shows, although the test never turns ANSI and AVT off.
TEST_F(StatusBarTest, PageOneWithEmsiRipAndLongFields) {
  auto& x = records.ExitInfo.Bytes;
  SetPString(x, exitinfo::UserName, "ALEXANDRA CONSTANTINOPOULOS");
  SetPString(x, exitinfo::Location, "NORTH SPRINGFIELD HEIGHTS");
  SetWord(x, exitinfo::BaudRate, 14400);
  SetBool(x, exitinfo::ErrorFreeConnect, false);
  SetBool(x, exitinfo::EmsiSession, true);
  SetBool(x, exitinfo::RipMode, true);
  SetBool(x, exitinfo::SysopNext, false);
  // The largest word: five digits still leave one blank before Time, as the number has a field of
  // six.
  SetWord(x, exitinfo::Security, 65535);
  SetWord(x, exitinfo::TimeLimit, 1440);
  mode.NodeNumber = 12;
  SetPagingStatus(paths, kPagingOff);
  Show(11);
  EXPECT_EQ(edges.Screen.Row(24),
            Pad80("ALEXANDRA CONSTANTINOPOULOS of NORTH SPRINGFIELD H [EMSI] [PAGE OFF] [Line:12]"));
  EXPECT_EQ(edges.Screen.Row(25),
            Pad80("Security: 65535 Time: 1440 mins            [RIP]                     [F9]=Help"));
}

// A slash is put in only when the text does not bring one, so /ARQ and ARQ look alike. An empty
// text leaves the bare slash, 9600/.
TEST_F(StatusBarTest, ErrorCorrectionTextKeepsItsOwnSlash) {
  struct Row {
    const char* Text;
    const char* Want;
  };
  const Row rows[] = {{"/ARQ", "at 9600/ARQ bps"}, {"ARQ", "at 9600/ARQ bps"}, {"", "at 9600/ bps"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Text);
    SetPString(records.ModemConfig.Bytes, modem::ConnectText, row.Text);
    // Forced, because page 1 is already up after the first row and a plain 1 would draw nothing.
    Show(11);
    EXPECT_NE(edges.Screen.Row(24).find(row.Want), std::string::npos) << edges.Screen.Row(24);
  }
}

TEST_F(StatusBarTest, LocalCallShowsSpeedZero) {
  SetWord(records.ExitInfo.Bytes, exitinfo::BaudRate, 0);
  SetBool(records.ExitInfo.Bytes, exitinfo::ErrorFreeConnect, false);
  Show(11);
  // The 37 characters end inside "bps": the speed is printed as 0, with no slash after it as error
  // correction is off.
  EXPECT_EQ(edges.Screen.Row(24).substr(0, 37), "JOHN PAUL SMITH of SPRINGFIELD at 0 b");
}

TEST_F(StatusBarTest, ChatRequestBlinksOnPageOneOnly) {
  SetBool(records.ExitInfo.Bytes, exitinfo::WantChat, true);
  Show(11);
  std::string attrs(80, static_cast<char>(kStatusAttr));
  // [WANTS CHAT] is 12 characters from offset 56, which is column 57; only these cells take the
  // chat colour.
  attrs.replace(56, 12, 12, static_cast<char>(kChatAttr));
  EXPECT_EQ(edges.Screen.Row(25),
            Pad80("Security: 100   Time: 45 mins         [SN] [ANSI] [AVT] [WANTS CHAT] [F9]=Help"));
  EXPECT_EQ(AttrRow(edges.Screen, 25), attrs);
  // A plain 2 is enough here, since a different page is drawn without forcing.
  Show(2);
  EXPECT_EQ(edges.Screen.Row(25).find("WANTS"), std::string::npos);
  EXPECT_EQ(AttrRow(edges.Screen, 25), std::string(80, static_cast<char>(kStatusAttr)));
}

// The part after the blank moves to the Version row: "FrontDoor 2.26" gives FrontDoor and 2.26. A
// name without a blank, like Mailer, stays whole on the first row.
TEST_F(StatusBarTest, EmsiPageSplitsTheSoftwareVersion) {
  auto& x = records.ExitInfo.Bytes;
  SetBool(x, exitinfo::EmsiSession, true);
  SetPString(x, exitinfo::EmsiSoftware, "FrontDoor 2.26");
  SetPString(x, exitinfo::EmsiRequests, "FREQ,ZAP");
  Show(17);
  EXPECT_EQ(edges.Screen.Row(24), Pad80("EMSI software: FrontDoor "));
  EXPECT_EQ(edges.Screen.Row(25),
            Pad80("Version: 2.26                                                          FREQ,ZAP"));
  SetPString(x, exitinfo::EmsiSoftware, "Mailer");
  Show(17);
  EXPECT_EQ(edges.Screen.Row(24), Pad80("EMSI software: Mailer"));
  EXPECT_EQ(edges.Screen.Row(25).substr(0, 9), "Version: ");
}

TEST_F(StatusBarTest, RedrawRules) {
  Show(13);
  // A screen row takes 80 cells of two bytes, character then attribute, so 23 * 160 is the
  // character at column 1 of row 24. The Z planted there survives unless the row is drawn again;
  // page 3 would put the U of UpLoads in its place.
  edges.Screen.Memory()[23 * 160] = 'Z';
  Show(3);  // already shown: nothing
  EXPECT_EQ(edges.Screen.CharAt(1, 24), 'Z');
  Show(13);  // forced
  EXPECT_EQ(edges.Screen.CharAt(1, 24), 'U');
  // Requests run from 1 to 20. 0, 21 and 255 lie outside, and must change neither the screen nor
  // the stored page.
  for (int bad : {0, 21, 255}) {
    SCOPED_TRACE(bad);
    edges.Screen.Memory()[23 * 160] = 'Z';
    Show(bad);
    EXPECT_EQ(edges.Screen.CharAt(1, 24), 'Z');
    EXPECT_EQ(StatusPage(records), 3);
  }
}

// Once the bar is off, row 25 belongs to the door. Turning it off again, even with the forced 20,
// must not blank what the door wrote there.
TEST_F(StatusBarTest, BarOffTwiceWritesNothingTheSecondTime) {
  Show(10);
  edges.Screen.Window(1, 1, 80, 25);
  edges.Screen.GotoXY(1, 25);
  edges.Screen.Write("door text");
  Show(10);
  Show(20);
  EXPECT_EQ(edges.Screen.Row(25), Pad80("door text"));
  EXPECT_EQ(edges.Screen.WindowBottom(), 25);
}

// With the bar on, the window ends at row 23. A cursor at 17,25 is pulled up to 17,23 and keeps
// its column; one at 5,12 is already inside and stays.
TEST_F(StatusBarTest, TurningTheBarOnMovesTheCursorOutOfItsRows) {
  Show(10);
  edges.Screen.GotoXY(17, 25);
  Show(1);
  EXPECT_EQ(edges.Screen.CursorX(), 17);
  EXPECT_EQ(edges.Screen.CursorY(), 23);
  edges.Screen.GotoXY(5, 12);
  Show(12);
  EXPECT_EQ(edges.Screen.CursorX(), 5);
  EXPECT_EQ(edges.Screen.CursorY(), 12);
}

// A stored page can be out of range: 14 + 10 = 24 is above 20, so nothing is drawn, the window
// stays at 25 rows and the 14 is left as it was.
TEST_F(StatusBarTest, PageFromTheBbsAboveTenDrawsNothing) {
  SetStatusPage(records, 14);
  const std::string before = edges.Screen.Row(24);
  Show(StatusPage(records) + 10);
  EXPECT_EQ(edges.Screen.Row(24), before);
  EXPECT_EQ(edges.Screen.WindowBottom(), 25);
  EXPECT_EQ(StatusPage(records), 14);
}

// Birth dates are month-day-year. 1995 - 1950 = 45, less one until 15 June, and the birthday
// itself counts. The month is weighed before the day, so 30 May is still 44. On 22 December 2026,
// 12-23-26 would be tomorrow and is taken as 1926, giving 99, while 01-01-26 is 2026 and gives 0.
// A date that is malformed or impossible also gives 0, so 0 does not prove a newborn.
TEST(CallerAge, WholeYears) {
  struct Row {
    const char* Birth;
    int Year, Month, Day;
    int Want;
  };
  const Row rows[] = {
      {"06-15-50", 1995, 6, 14, 44},
      {"06-15-50", 1995, 6, 15, 45},
      {"06-15-50", 1995, 7, 1, 45},
      {"06-15-50", 1995, 5, 30, 44},
      // Two-digit years after 1999: the latest year that is not in the future.
      {"03-02-70", 2026, 12, 22, 56},
      {"12-31-05", 2026, 12, 22, 20},
      {"12-23-26", 2026, 12, 22, 99},
      {"01-01-26", 2026, 12, 22, 0},
      {"13-01-50", 1995, 6, 14, 0},
      {"00-10-50", 1995, 6, 14, 0},
      {"01-32-50", 1995, 6, 14, 0},
      {"1-2-50", 1995, 6, 14, 0},
      {"", 1995, 6, 14, 0},
      {"xx-yy-zz", 1995, 6, 14, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Birth);
    platform::DateTime today;
    today.Year = row.Year;
    today.Month = row.Month;
    today.Day = row.Day;
    EXPECT_EQ(CallerAgeOn(row.Birth, today), row.Want);
  }
}

// The background goes in the high four bits and the foreground in the low four: 2 and 15 make
// 0x2F. The chat colour also sets the top bit, the blink bit of text mode, so 0 and 14 make 0x8E,
// not 0x0E.
TEST(StatusColours, FromConfig) {
  CallRecords records;
  SetByte(records.Config.Bytes, config::StatusFore, 0x0F);
  SetByte(records.Config.Bytes, config::StatusBack, 0x02);
  SetByte(records.Config.Bytes, config::ChatFore, 0x0E);
  SetByte(records.Config.Bytes, config::ChatBack, 0x00);
  EXPECT_EQ(StatusColour(records), 0x2F);
  EXPECT_EQ(ChatColour(records), 0x8E);
}

}  // namespace
}  // namespace quiv
