#include "kit/hostmode/host_call.h"

#include <gtest/gtest.h>

namespace quiv {
namespace {

HostCall SocketCall() {
  HostCall c;
  c.Kind = DropFileKind::Door32Sys;
  c.Comm = HostComm::Socket;
  c.Handle = 5;
  c.Baud = 38400;
  c.RealName = "Jane Caller";
  c.Alias = "Janey";
  c.Location = "Springfield";
  c.Security = 50;
  c.MinutesLeft = 60;
  c.Terminal = HostTerminal::Ansi;
  c.Node = 3;
  return c;
}

// Every byte the host's call does not name stays as the image held it.
ExitInfoImage Patterned() {
  ExitInfoImage img;
  for (std::size_t i = 0; i < ExitInfoSize; ++i) img.Bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return img;
}

TEST(HostCall, FillsTheFieldsAndKeepsEveryOtherByte) {
  ExitInfoImage img = Patterned();
  const ExitInfoImage before = img;
  const std::vector<std::string> notes = FillExitInfoFromHost(SocketCall(), img);
  EXPECT_TRUE(notes.empty());
  const auto x = img.Span();
  EXPECT_EQ(GetWord(x, exitinfo::BaudRate), 38400);
  EXPECT_EQ(GetPString(x, exitinfo::UserName), "Jane Caller");
  EXPECT_EQ(GetPString(x, exitinfo::Handle), "Janey");
  EXPECT_EQ(GetPString(x, exitinfo::Location), "Springfield");
  EXPECT_EQ(GetWord(x, exitinfo::Security), 50);
  EXPECT_EQ(GetWord(x, exitinfo::TimeLimit), 60);
  EXPECT_EQ(GetWord(x, exitinfo::ScreenLength), kHostDefaultScreenLength);
  EXPECT_EQ(GetByte(x, exitinfo::Attribute) & 0x08, 0x08);
  EXPECT_EQ(GetByte(x, exitinfo::Attribute2) & 0x02, 0);
  // Only the filled fields (and the bytes a string's length leaves) may differ.
  const Field filled[] = {exitinfo::BaudRate, exitinfo::UserName,  exitinfo::Handle,
                          exitinfo::Location, exitinfo::Security,  exitinfo::TimeLimit,
                          exitinfo::ScreenLength, exitinfo::Attribute, exitinfo::Attribute2};
  for (std::size_t i = 0; i < ExitInfoSize; ++i) {
    bool inField = false;
    for (const Field& f : filled) inField = inField || (i >= f.Offset && i < f.Offset + f.Size);
    if (!inField) {
      ASSERT_EQ(img.Bytes[i], before.Bytes[i]) << "offset " << i;
    }
  }
  // Attribute's other bits are carried: only bit 3 and Attribute2's bit 1 are the host's.
  EXPECT_EQ(GetByte(x, exitinfo::Attribute) & ~0x08, before.Bytes[exitinfo::Attribute.Offset] & ~0x08);
  EXPECT_EQ(GetByte(x, exitinfo::Attribute2) & ~0x02, before.Bytes[exitinfo::Attribute2.Offset] & ~0x02);
}

TEST(HostCall, ValuesTheRecordCannotHoldAreFittedAndNoted) {
  struct Row {
    std::string_view Name;
    void (*Change)(HostCall&);
    std::uint16_t TimeLimit, Baud;
    std::string UserName, Handle, Location;
    std::string Note;  // empty = none
  };
  const Row rows[] = {
      {"unlimited as -1", [](HostCall& c) { c.MinutesLeft = -1; }, 1440, 38400, "Jane Caller", "Janey",
       "Springfield", "DOOR32.SYS line 9: minutes left -1 taken as 1440"},
      {"unlimited as a huge number", [](HostCall& c) { c.MinutesLeft = 32767; }, 1440, 38400, "Jane Caller",
       "Janey", "Springfield", "DOOR32.SYS line 9: minutes left 32767 taken as 1440"},
      {"1440 exactly", [](HostCall& c) { c.MinutesLeft = 1440; }, 1440, 38400, "Jane Caller", "Janey",
       "Springfield", ""},
      {"no time left reads as 1", [](HostCall& c) { c.MinutesLeft = 0; }, 1, 38400, "Jane Caller", "Janey",
       "Springfield", ""},
      {"local call has baud 0", [](HostCall& c) { c.Comm = HostComm::Local; }, 60, 0, "Jane Caller", "Janey",
       "Springfield", ""},
      {"remote speed 0", [](HostCall& c) { c.Baud = 0; }, 60, 38400, "Jane Caller", "Janey", "Springfield",
       "DOOR32.SYS line 3: baud rate 0 on a remote call, taken as 38400"},
      {"speed past a word", [](HostCall& c) { c.Baud = 115200; }, 60, 65535, "Jane Caller", "Janey",
       "Springfield", "DOOR32.SYS line 3: baud rate 115200 kept as 65535, the most the record holds"},
      {"alias only", [](HostCall& c) { c.RealName.clear(); }, 60, 38400, "Janey", "Janey", "Springfield", ""},
      {"real name only", [](HostCall& c) { c.Alias.clear(); }, 60, 38400, "Jane Caller", "Jane Caller",
       "Springfield", ""},
      {"long city", [](HostCall& c) { c.Location = "Springfield, Illinois, United States"; }, 60, 38400,
       "Jane Caller", "Janey", "Springfield, Illinois, Un",
       "DOOR32.SYS: the caller's city \"Springfield, Illinois, United States\" shortened to 25 characters"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    HostCall c = SocketCall();
    row.Change(c);
    ExitInfoImage img;
    const std::vector<std::string> notes = FillExitInfoFromHost(c, img);
    EXPECT_EQ(GetWord(img.Span(), exitinfo::TimeLimit), row.TimeLimit);
    EXPECT_EQ(GetWord(img.Span(), exitinfo::BaudRate), row.Baud);
    EXPECT_EQ(GetPString(img.Span(), exitinfo::UserName), row.UserName);
    EXPECT_EQ(GetPString(img.Span(), exitinfo::Handle), row.Handle);
    EXPECT_EQ(GetPString(img.Span(), exitinfo::Location), row.Location);
    EXPECT_EQ(notes, row.Note.empty() ? std::vector<std::string>{} : std::vector<std::string>{row.Note});
  }
}

TEST(HostCall, TerminalKindsSetTheBitsDoorOpenReads) {
  struct Row {
    HostTerminal Terminal;
    bool Ansi, Avatar;
  };
  const Row rows[] = {{HostTerminal::Ascii, false, false},
                      {HostTerminal::Ansi, true, false},
                      {HostTerminal::Avatar, false, true},
                      {HostTerminal::AnsiAvatar, true, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.Terminal));
    HostCall c = SocketCall();
    c.Terminal = row.Terminal;
    ExitInfoImage img;
    img.Fill(0xFF);  // bits a previous terminal left must go
    FillExitInfoFromHost(c, img);
    EXPECT_EQ((GetByte(img.Span(), exitinfo::Attribute) & 0x08) != 0, row.Ansi);
    EXPECT_EQ((GetByte(img.Span(), exitinfo::Attribute2) & 0x02) != 0, row.Avatar);
  }
}

TEST(HostCall, LinkChoice) {
  struct Row {
    std::string_view Name;
    void (*Change)(HostCall&);
    HostLinkFacts Facts;
    std::string Backend, Note, Error;
  };
  const std::string why = "DOOR32.SYS line 2: comm handle ";
  const Row rows[] = {
      {"inherited socket", [](HostCall&) {}, {true, true}, "fd:5", "", ""},
      {"local", [](HostCall& c) { c.Comm = HostComm::Local; }, {false, true}, "", "", ""},
      {"DOOR32 serial: COM1's default device", [](HostCall& c) { c.Comm = HostComm::Serial; }, {false, true},
       "serial:", "", ""},
      {"DOOR.SYS COM2", [](HostCall& c) { c.Kind = DropFileKind::DoorSys; c.Comm = HostComm::Serial; c.ComPort = 2; },
       {false, true}, "serial:/dev/ttyS1", "", ""},
      {"handle -1, caller on stdio", [](HostCall& c) { c.Handle = -1; }, {false, false}, "stdio",
       why + "-1 is not an open socket; the caller is taken on standard input and output", ""},
      {"not a socket, caller on stdio", [](HostCall&) {}, {false, false}, "stdio",
       why + "5 is not an open socket; the caller is taken on standard input and output", ""},
      {"handle -1, stdio is the sysop's", [](HostCall& c) { c.Handle = -1; }, {false, true}, "", "",
       why + "-1 is not an open socket, and standard input and output are the sysop's terminal"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    HostCall c = SocketCall();
    row.Change(c);
    const HostLink link = ChooseHostLink(c, row.Facts);
    EXPECT_EQ(link.Backend, row.Backend);
    EXPECT_EQ(link.Note, row.Note);
    EXPECT_EQ(link.Error, row.Error);
  }
}

}  // namespace
}  // namespace quiv
