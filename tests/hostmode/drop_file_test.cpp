/*
 * Checks ReadDropFile and DropFileKindOf on drop files built in memory. Good samples of three
 * kinds are kept as lists of lines; a row changes or cuts lines with With and FirstLines, Join
 * turns the list into file text, and Read hands it to the parser. One table expects a call and
 * compares its fields, another expects no call and compares the line number and message. The
 * helpers take their lists by value, so a row's change never gets into the shared samples.
 */
#include "kit/hostmode/drop_file.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace quiv {
namespace {

// Samples as the hosts write them, lines joined by CR LF (or by what a row asks for).
std::string Join(const std::vector<std::string>& lines, std::string_view end = "\r\n") {
  // The end follows the last line too. A sample whose last line has no end must add that line by
  // hand, as Join(FirstLines(kDoor32, 10)) + "3" does.
  std::string out;
  for (const std::string& l : lines) out += l + std::string(end);
  return out;
}

// The parser gets raw bytes and an explicit length, so ^Z or 0xFF reach it unchanged. The span
// only borrows the text, which must live until the call returns.
DropFileResult Read(DropFileKind kind, std::string_view text) {
  return ReadDropFile(kind, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// The lines the rows change are 1 comm type, 2 handle, 6 real name, 7 alias, 8 security, 9
// minutes, 10 emulation and 11 node. Handle 5, security 50 and minutes 60 all differ, so a value
// taken from the wrong one of these lines shows.
const std::vector<std::string> kDoor32 = {"2", "5", "38400", "Test BBS 1.0", "7", "Jane Caller",
                                          "Janey", "50", "60", "1", "3"};

std::vector<std::string> DoorSys52() {
  return {"COM1:", "38400", "8", "3", "38400", "Y", "N", "Y", "Y", "Jane Caller", "Springfield",
          "555-0100", "555-0101", "SECRET", "50", "12", "12/01/26", "3600", "60", "GR", "24", "N",
          "1", "1", "12/31/99", "7", "Z", "0", "0", "0", "9999", "01/01/80", "/bbs/main", "/bbs/gen",
          "Sysop", "Janey", "00:00", "Y", "N", "Y", "7", "0", "12/01/26", "10:00", "10:30", "999",
          "0", "0", "0", "None", "0", "0"};
}

const std::vector<std::string> kDorInfo = {"Test BBS", "Sam", "Sysop", "COM2", "19200 BAUD,N,8,1", "0",
                                           "JANE", "CALLER", "Springfield", "1", "50", "60", "-1"};

std::vector<std::string> With(std::vector<std::string> lines, std::size_t line, std::string text) {
  lines.at(line - 1) = std::move(text);
  return lines;
}
// Keep n within the sample's length: a larger n would make resize add empty lines instead of
// cutting.
std::vector<std::string> FirstLines(std::vector<std::string> lines, std::size_t n) {
  lines.resize(n);
  return lines;
}

TEST(DropFileKind, NamesInAnyCase) {
  struct Row {
    std::string_view Name;
    std::optional<DropFileKind> Want;
  };
  // Directory and letter case do not count, but the name must match to its end, so door32.sys.bak
  // has no kind. Something must stand between DORINFO and .DEF: 1, 12 and A pass, while nothing at
  // all and -1 do not.
  const Row rows[] = {
      {"DOOR32.SYS", DropFileKind::Door32Sys},  {"/bbs/node3/door32.sys", DropFileKind::Door32Sys},
      {"Door.Sys", DropFileKind::DoorSys},       {"DORINFO1.DEF", DropFileKind::DorInfoDef},
      {"dorinfo12.def", DropFileKind::DorInfoDef}, {"DORINFOA.DEF", DropFileKind::DorInfoDef},
      {"DORINFO.DEF", std::nullopt},             {"DORINFO-1.DEF", std::nullopt},
      {"door32.sys.bak", std::nullopt},          {"EXITINFO.BBS", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(DropFileKindOf(row.Name), row.Want);
  }
}

TEST(DropFile, SamplesAsHostsWriteThem) {
  struct Row {
    std::string_view Name;
    DropFileKind Kind;
    std::string Text;
    HostComm Comm;
    long Handle;
    int ComPort;
    std::uint32_t Baud;
    std::string RealName, Alias, Location;
    std::uint16_t Security;
    long Minutes;
    HostTerminal Terminal;
    std::uint8_t Node;
  };
  const Row rows[] = {
      {"DOOR32.SYS socket, CR LF", DropFileKind::Door32Sys, Join(kDoor32), HostComm::Socket, 5, 0, 38400,
       "Jane Caller", "Janey", "", 50, 60, HostTerminal::Ansi, 3},
      {"DOOR32.SYS with LF only", DropFileKind::Door32Sys, Join(kDoor32, "\n"), HostComm::Socket, 5, 0, 38400,
       "Jane Caller", "Janey", "", 50, 60, HostTerminal::Ansi, 3},
      {"DOOR32.SYS last line without end, trailing blanks", DropFileKind::Door32Sys,
       Join(FirstLines(kDoor32, 10)) + "3", HostComm::Socket, 5, 0, 38400, "Jane Caller", "Janey", "", 50, 60,
       HostTerminal::Ansi, 3},
      {"DOOR32.SYS local, handle 0, AVATAR", DropFileKind::Door32Sys,
       Join(With(With(With(kDoor32, 1, "0"), 2, "0"), 10, "2")), HostComm::Local, 0, 0, 38400, "Jane Caller",
       "Janey", "", 50, 60, HostTerminal::Avatar, 3},
      {"DOOR32.SYS handle -1, unlimited time, max graphics", DropFileKind::Door32Sys,
       Join(With(With(With(kDoor32, 2, "-1"), 9, "-1"), 10, "4")), HostComm::Socket, -1, 0, 38400,
       "Jane Caller", "Janey", "", 50, -1, HostTerminal::AnsiAvatar, 3},
      {"DOOR32.SYS unlimited as digits past a long", DropFileKind::Door32Sys,
       Join(With(kDoor32, 9, "99999999999999999999")), HostComm::Socket, 5, 0, 38400, "Jane Caller", "Janey", "",
       50, std::numeric_limits<long>::max(), HostTerminal::Ansi, 3},
      {"DOOR32.SYS minutes below a long", DropFileKind::Door32Sys,
       Join(With(kDoor32, 9, "-99999999999999999999")), HostComm::Socket, 5, 0, 38400, "Jane Caller", "Janey", "",
       50, std::numeric_limits<long>::min(), HostTerminal::Ansi, 3},
      {"DOOR32.SYS alias only, ^Z after the text", DropFileKind::Door32Sys,
       Join(With(kDoor32, 6, "")) + "\x1A" "garbage", HostComm::Socket, 5, 0, 38400, "", "Janey", "", 50, 60,
       HostTerminal::Ansi, 3},
      {"DOOR.SYS 52 lines", DropFileKind::DoorSys, Join(DoorSys52()), HostComm::Serial, -1, 1, 38400,
       "Jane Caller", "Janey", "Springfield", 50, 60, HostTerminal::Ansi, 3},
      {"DOOR.SYS 20 lines, COM0 local, no graphics", DropFileKind::DoorSys,
       Join(With(With(FirstLines(DoorSys52(), 20), 1, "COM0:"), 20, "NG")), HostComm::Local, -1, 0, 38400,
       "Jane Caller", "", "Springfield", 50, 60, HostTerminal::Ascii, 3},
      {"DOOR.SYS COM2 without colon, lone CR", DropFileKind::DoorSys, Join(With(DoorSys52(), 1, "COM2"), "\r"),
       HostComm::Serial, -1, 2, 38400, "Jane Caller", "Janey", "Springfield", 50, 60, HostTerminal::Ansi, 3},
      {"DORINFO1.DEF", DropFileKind::DorInfoDef, Join(kDorInfo), HostComm::Serial, -1, 2, 19200,
       "JANE CALLER", "", "Springfield", 50, 60, HostTerminal::Ansi, 1},
      {"DOOR32.SYS after a UTF-8 byte-order mark", DropFileKind::Door32Sys, "\xEF\xBB\xBF" + Join(kDoor32),
       HostComm::Socket, 5, 0, 38400, "Jane Caller", "Janey", "", 50, 60, HostTerminal::Ansi, 3},
      {"DOOR.SYS after a byte-order mark, COM1 and the speed", DropFileKind::DoorSys,
       "\xEF\xBB\xBF" + Join(With(DoorSys52(), 1, "COM1: 38400")), HostComm::Serial, -1, 1, 38400, "Jane Caller",
       "Janey", "Springfield", 50, 60, HostTerminal::Ansi, 3},
      {"DORINFO1.DEF after a byte-order mark, the speed after a tab", DropFileKind::DorInfoDef,
       "\xEF\xBB\xBF" + Join(With(With(kDorInfo, 4, "COM1\t38400 BAUD,N,8,1"), 5, "19200\tBAUD,N,8,1")),
       HostComm::Serial, -1, 1, 19200, "JANE CALLER", "", "Springfield", 50, 60, HostTerminal::Ansi, 1},
      {"DORINFO1.DEF line 4 of 500 characters after COM3", DropFileKind::DorInfoDef,
       Join(With(kDorInfo, 4, "COM3" + std::string(496, 'x'))), HostComm::Serial, -1, 3, 19200, "JANE CALLER", "",
       "Springfield", 50, 60, HostTerminal::Ansi, 1},
      {"DOOR.SYS minutes past a long, with a plus", DropFileKind::DoorSys,
       Join(With(DoorSys52(), 19, "+184467440737095516160")), HostComm::Serial, -1, 1, 38400, "Jane Caller",
       "Janey", "Springfield", 50, std::numeric_limits<long>::max(), HostTerminal::Ansi, 3},
      {"DORINFO1.DEF minutes past a long", DropFileKind::DorInfoDef,
       Join(With(kDorInfo, 12, "99999999999999999999")), HostComm::Serial, -1, 2, 19200, "JANE CALLER", "",
       "Springfield", 50, std::numeric_limits<long>::max(), HostTerminal::Ansi, 1},
      {"DORINFO1.DEF 12 lines, COM0, plain, no last name", DropFileKind::DorInfoDef,
       Join(With(With(With(FirstLines(kDorInfo, 12), 4, "COM0"), 10, "0"), 8, "")), HostComm::Local, -1, 0,
       19200, "JANE", "", "Springfield", 50, 60, HostTerminal::Ascii, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    const DropFileResult r = Read(row.Kind, row.Text);
    // The assertion guards the dereference below and ends the whole test at the first refused row,
    // printing the parser's own line and message.
    ASSERT_TRUE(r.Call) << "line " << r.Error.Line << ": " << r.Error.Message;
    const HostCall& c = *r.Call;
    EXPECT_EQ(c.Kind, row.Kind);
    EXPECT_EQ(c.Comm, row.Comm);
    // Only DOOR32.SYS has a handle line, so the -1 in the other kinds' rows is filler and is not
    // compared.
    if (row.Kind == DropFileKind::Door32Sys) {
      EXPECT_EQ(c.Handle, row.Handle);
    }
    EXPECT_EQ(c.ComPort, row.ComPort);
    EXPECT_EQ(c.Baud, row.Baud);
    EXPECT_EQ(c.RealName, row.RealName);
    EXPECT_EQ(c.Alias, row.Alias);
    EXPECT_EQ(c.Location, row.Location);
    EXPECT_EQ(c.Security, row.Security);
    EXPECT_EQ(c.MinutesLeft, row.Minutes);
    EXPECT_EQ(c.Terminal, row.Terminal);
    EXPECT_EQ(c.Node, row.Node);
  }
}

TEST(DropFile, OptionalLinesOfTheLongerDoorSys) {
  const DropFileResult full = Read(DropFileKind::DoorSys, Join(DoorSys52()));
  ASSERT_TRUE(full.Call);
  // Comparing with an optional makes a missing value fail the check rather than be dereferenced.
  EXPECT_EQ(full.Call->ScreenLength, std::optional<std::uint16_t>(24));
  EXPECT_EQ(full.Call->UserRecord, std::optional<std::int16_t>(7));
  const DropFileResult shortOne = Read(DropFileKind::DoorSys, Join(FirstLines(DoorSys52(), 20)));
  ASSERT_TRUE(shortOne.Call);
  EXPECT_FALSE(shortOne.Call->ScreenLength);
  EXPECT_FALSE(shortOne.Call->UserRecord);
}

TEST(DropFile, BadFilesNameTheLine) {
  struct Row {
    std::string_view Name;
    DropFileKind Kind;
    std::string Text;
    int Line;
    std::string Message;
  };
  // The 20 and 15 letter names make 20 + 1 + 15 = 36 characters with the blank between them, one
  // over the limit, and the error names the first of the two lines. Digits are checked to the end
  // of the field before any limit applies, so 99999999999999999999m is not a number. A byte-order
  // mark is skipped only at the very start of the file. The literal "\xEF\xBB\xBF" "5" is split
  // because the 5 would otherwise be read as part of the hex escape.
  const Row rows[] = {
      {"empty file", DropFileKind::Door32Sys, "", 1, "missing (comm type)"},
      {"cut after line 8", DropFileKind::Door32Sys, Join(FirstLines(kDoor32, 8)), 9, "missing (minutes left)"},
      {"comm type 3", DropFileKind::Door32Sys, Join(With(kDoor32, 1, "3")), 1, "comm type 3 is not in 0 to 2"},
      {"handle not a number", DropFileKind::Door32Sys, Join(With(kDoor32, 2, "five")), 2,
       "comm handle is not a number: \"five\""},
      {"minutes with a unit", DropFileKind::Door32Sys, Join(With(kDoor32, 9, "60m")), 9,
       "minutes left is not a number: \"60m\""},
      {"minutes past a long with a unit", DropFileKind::Door32Sys, Join(With(kDoor32, 9, "99999999999999999999m")),
       9, "minutes left is not a number: \"99999999999999999999m\""},
      {"minutes of a sign only", DropFileKind::Door32Sys, Join(With(kDoor32, 9, "-")), 9,
       "minutes left is not a number: \"-\""},
      {"security past a word", DropFileKind::Door32Sys, Join(With(kDoor32, 8, "70000")), 8,
       "security level 70000 is not in 0 to 65535"},
      {"name of 36 characters", DropFileKind::Door32Sys, Join(With(kDoor32, 6, std::string(36, 'n'))), 6,
       "real name is longer than 35 characters"},
      {"escape in the alias", DropFileKind::Door32Sys, Join(With(kDoor32, 7, "Jan\x1B[2Je")), 7,
       "alias holds a control character: \"Jan\\x1B[2Je\""},
      {"a byte-order mark past the start is shown escaped", DropFileKind::Door32Sys,
       Join(With(kDoor32, 2, "\xEF\xBB\xBF" "5")), 2, "comm handle is not a number: \"\\xEF\\xBB\\xBF5\""},
      {"a mark after line 1's start, escaped", DropFileKind::Door32Sys, Join(With(kDoor32, 1, "2\xEF\xBB\xBF")), 1,
       "comm type is not a number: \"2\\xEF\\xBB\\xBF\""},
      {"a tab inside a number, escaped", DropFileKind::Door32Sys, Join(With(kDoor32, 8, "5\t0")), 8,
       "security level is not a number: \"5\\t0\""},
      {"no name at all", DropFileKind::Door32Sys, Join(With(With(kDoor32, 6, ""), 7, " ")), 6,
       "no caller name (line 6 nor 7)"},
      {"emulation 5", DropFileKind::Door32Sys, Join(With(kDoor32, 10, "5")), 10, "emulation 5 is not in 0 to 4"},
      {"node past a byte", DropFileKind::Door32Sys, Join(With(kDoor32, 11, "256")), 11,
       "node number 256 is not in 0 to 255"},
      {"overlong line", DropFileKind::Door32Sys, Join(With(kDoor32, 4, std::string(300, 'B'))), 4,
       "longer than 255 characters"},
      {"DOOR.SYS port not COMn", DropFileKind::DoorSys, Join(With(DoorSys52(), 1, "telnet")), 1,
       "COM port is not COMn: \"telnet\""},
      {"DOOR.SYS COM and a blank before the digit", DropFileKind::DoorSys, Join(With(DoorSys52(), 1, "COM 1")), 1,
       "COM port is not COMn: \"COM 1\""},
      {"DORINFO COM256", DropFileKind::DorInfoDef, Join(With(kDorInfo, 4, "COM256")), 4,
       "COM port is not COMn: \"COM256\""},
      {"DOOR.SYS graphics unknown", DropFileKind::DoorSys, Join(With(DoorSys52(), 20, "XX")), 20,
       "graphics mode is not GR, NG, 7E or RIP: \"XX\""},
      {"DOOR.SYS 19 lines", DropFileKind::DoorSys, Join(FirstLines(DoorSys52(), 19)), 20,
       "missing (graphics mode)"},
      {"DOOR.SYS page length garbage", DropFileKind::DoorSys, Join(With(DoorSys52(), 21, "\xFF\xFE")), 21,
       "page length is not a number: \"\\xFF\\xFE\""},
      {"DORINFO baud garbage", DropFileKind::DorInfoDef, Join(With(kDorInfo, 5, "FAST")), 5,
       "baud rate is not a number: \"FAST\""},
      {"DORINFO graphics 7", DropFileKind::DorInfoDef, Join(With(kDorInfo, 10, "7")), 10,
       "graphics 7 is not in 0 to 2"},
      {"DORINFO name too long together", DropFileKind::DorInfoDef,
       Join(With(With(kDorInfo, 7, std::string(20, 'A')), 8, std::string(15, 'B'))), 7,
       "caller's name is longer than 35 characters"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    const DropFileResult r = Read(row.Kind, row.Text);
    // Error is compared only once it is certain that no call came back. The messages must match
    // word for word, so a new wording in the parser has to be carried over here.
    ASSERT_FALSE(r.Call);
    EXPECT_EQ(r.Error.Line, row.Line);
    EXPECT_EQ(r.Error.Message, row.Message);
  }
}

}  // namespace
}  // namespace quiv
