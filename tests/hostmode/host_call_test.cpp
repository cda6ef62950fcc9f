/*
 * Checks the two steps that follow a parsed drop file: FillExitInfoFromHost writes the call into
 * an exit-info image, and ChooseHostLink decides how the caller is reached. The tests start from
 * SocketCall, a DOOR32.SYS call on socket 5, and the tables change a few of its fields row by row.
 * Filled images are read back field by field; a chosen link is compared by its backend, note,
 * error and remote flag. What is open or set on the machine is handed in as facts, so no row needs
 * a real socket or terminal.
 */
#include "kit/hostmode/host_call.h"

#include <gtest/gtest.h>

#include <limits>

namespace quiv {
namespace {

// Each caller gets a fresh call, so one row's change cannot reach the next. ScreenLength stays
// unset, which makes the fill use its default. Location is set here, though the DOOR32.SYS samples
// give none, so that its copying can be checked.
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
  // The bytes run 3, 10, 17 and so on, reaching 255 at offset 36 and wrapping to 6 at 37. As 7 is
  // odd, no value repeats within 256 bytes, so a byte written or moved to the wrong place nearly
  // always shows.
  ExitInfoImage img;
  for (std::size_t i = 0; i < ExitInfoSize; ++i) img.Bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return img;
}

TEST(HostCall, FillsTheFieldsAndKeepsEveryOtherByte) {
  ExitInfoImage img = Patterned();
  // Copied before the fill, since the fill changes img in place and the loop below needs the old
  // bytes.
  const ExitInfoImage before = img;
  FillExitInfoFromHost(SocketCall(), img);
  const auto x = img.Span();
  EXPECT_EQ(GetWord(x, exitinfo::BaudRate), 38400);
  EXPECT_EQ(GetPString(x, exitinfo::UserName), "Jane Caller");
  EXPECT_EQ(GetPString(x, exitinfo::Handle), "Janey");
  EXPECT_EQ(GetPString(x, exitinfo::Location), "Springfield");
  EXPECT_EQ(GetWord(x, exitinfo::Security), 50);
  EXPECT_EQ(GetWord(x, exitinfo::TimeLimit), 60);
  EXPECT_EQ(GetWord(x, exitinfo::ScreenLength), kHostDefaultScreenLength);
  EXPECT_EQ(GetByte(x, exitinfo::StatusLine), 1);  // the bar on, the caller's page
  // An ANSI call sets bit 3 of Attribute and must leave bit 1 of Attribute2, the AVATAR bit,
  // clear.
  EXPECT_EQ(GetByte(x, exitinfo::Attribute) & 0x08, 0x08);
  EXPECT_EQ(GetByte(x, exitinfo::Attribute2) & 0x02, 0);
  // Only the filled fields (and the bytes a string's length leaves) may differ.
  const Field filled[] = {exitinfo::BaudRate, exitinfo::UserName,  exitinfo::Handle,
                          exitinfo::Location, exitinfo::Security,  exitinfo::TimeLimit,
                          exitinfo::ScreenLength, exitinfo::Attribute, exitinfo::Attribute2,
                          exitinfo::StatusLine};
  for (std::size_t i = 0; i < ExitInfoSize; ++i) {
    bool inField = false;
    // A field runs from Offset up to, but not including, Offset + Size. A new field filled from
    // the host's call must be added to the list above, or its bytes fail here.
    for (const Field& f : filled) inField = inField || (i >= f.Offset && i < f.Offset + f.Size);
    if (!inField) {
      ASSERT_EQ(img.Bytes[i], before.Bytes[i]) << "offset " << i;
    }
  }
  // Attribute's other bits are carried: only bit 3 and Attribute2's bit 1 are the host's.
  EXPECT_EQ(GetByte(x, exitinfo::Attribute) & ~0x08, before.Bytes[exitinfo::Attribute.Offset] & ~0x08);
  EXPECT_EQ(GetByte(x, exitinfo::Attribute2) & ~0x02, before.Bytes[exitinfo::Attribute2.Offset] & ~0x02);
}

// Fitted without a word in the log: hosts write these on every call.
TEST(HostCall, ValuesTheRecordCannotHoldAreFitted) {
  struct Row {
    std::string_view Name;
    // A plain function pointer, so the lambdas in the rows cannot capture anything.
    void (*Change)(HostCall&);
    std::uint16_t TimeLimit, Baud;
    std::string UserName, Handle, Location;
  };
  // Negative minutes and those past 1440, the minutes of one day, become 1440, while 0 becomes 1.
  // A speed of 115200 stops at 65535; cut to a word it would have become 49664. Speed 0 is kept
  // for a local call only, and a remote one gets 38400 instead. A missing name is taken from the
  // other one, and the city is cut to 25 characters.
  const Row rows[] = {
      {"unlimited as -1", [](HostCall& c) { c.MinutesLeft = -1; }, 1440, 38400, "Jane Caller", "Janey",
       "Springfield"},
      {"unlimited as a huge number", [](HostCall& c) { c.MinutesLeft = 32767; }, 1440, 38400, "Jane Caller",
       "Janey", "Springfield"},
      {"unlimited past what a long holds", [](HostCall& c) { c.MinutesLeft = std::numeric_limits<long>::max(); },
       1440, 38400, "Jane Caller", "Janey", "Springfield"},
      {"below what a long holds", [](HostCall& c) { c.MinutesLeft = std::numeric_limits<long>::min(); }, 1440,
       38400, "Jane Caller", "Janey", "Springfield"},
      {"1440 exactly", [](HostCall& c) { c.MinutesLeft = 1440; }, 1440, 38400, "Jane Caller", "Janey",
       "Springfield"},
      {"no time left reads as 1", [](HostCall& c) { c.MinutesLeft = 0; }, 1, 38400, "Jane Caller", "Janey",
       "Springfield"},
      {"local call has baud 0", [](HostCall& c) { c.Comm = HostComm::Local; }, 60, 0, "Jane Caller", "Janey",
       "Springfield"},
      {"remote speed 0", [](HostCall& c) { c.Baud = 0; }, 60, 38400, "Jane Caller", "Janey", "Springfield"},
      {"speed past a word", [](HostCall& c) { c.Baud = 115200; }, 60, 65535, "Jane Caller", "Janey",
       "Springfield"},
      {"alias only", [](HostCall& c) { c.RealName.clear(); }, 60, 38400, "Janey", "Janey", "Springfield"},
      {"real name only", [](HostCall& c) { c.Alias.clear(); }, 60, 38400, "Jane Caller", "Jane Caller",
       "Springfield"},
      {"long city", [](HostCall& c) { c.Location = "Springfield, Illinois, United States"; }, 60, 38400,
       "Jane Caller", "Janey", "Springfield, Illinois, Un"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    HostCall c = SocketCall();
    row.Change(c);
    ExitInfoImage img;
    FillExitInfoFromHost(c, img);
    EXPECT_EQ(GetWord(img.Span(), exitinfo::TimeLimit), row.TimeLimit);
    EXPECT_EQ(GetWord(img.Span(), exitinfo::BaudRate), row.Baud);
    EXPECT_EQ(GetPString(img.Span(), exitinfo::UserName), row.UserName);
    EXPECT_EQ(GetPString(img.Span(), exitinfo::Handle), row.Handle);
    EXPECT_EQ(GetPString(img.Span(), exitinfo::Location), row.Location);
  }
}

// Comm type 0 whose line 2 is the caller's socket is a remote call: it must get a speed,
// or door open would take it for a local one and send the caller nothing.
TEST(HostCall, ALocalCommTypeWithALinkIsRemote) {
  HostCall c = SocketCall();
  c.Comm = HostComm::Local;
  // With speed 0 in the call, the speed expected at the end can only be the default that the fill
  // puts in.
  c.Baud = 0;
  ExitInfoImage img;
  FillExitInfoFromHost(c, img);
  EXPECT_EQ(GetWord(img.Span(), exitinfo::BaudRate), 0);
  // The last argument says that the caller has a link despite the comm type. The same image is
  // filled again, so the new speed must also replace the 0 from the first fill.
  FillExitInfoFromHost(c, img, true);
  EXPECT_EQ(GetWord(img.Span(), exitinfo::BaudRate), kHostDefaultBaud);
}

TEST(HostCall, TerminalKindsSetTheBitsDoorOpenReads) {
  struct Row {
    HostTerminal Terminal;
    bool Ansi, Avatar;
  };
  // The two bits are independent: both, either or none may be set. Starting from 0xFF makes the
  // false entries count, because a fill that only set bits would still pass on an image of zeros.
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
    // The facts in order: the handle is an open socket, standard input and output can carry the
    // caller, the handle is an open terminal, QUIV_COM1 is set. Those a row leaves out keep their
    // defaults.
    HostLinkFacts Facts;
    std::string Backend, Note, Error;
    bool Remote = true;
  };
  const std::string why = "DOOR32.SYS line 2: comm handle ";
  // The expected error is put together from these parts: the file, line and value, then this text,
  // then the suggested serial device, then the other choices.
  const std::string noStream = ", and standard input and output are not a pty, socket or pipe: set QUIV_COM1 (";
  const std::string others = " for a modem, or stdio, fd:N, connect:HOST:PORT)";
  // Kind is changed along with the port because the error names the file and line the port came
  // from. The suggested device counts from 0, so COM2 gives /dev/ttyS1.
  const auto doorSys = [](HostCall& c) { c.Kind = DropFileKind::DoorSys; c.Comm = HostComm::Serial; c.ComPort = 2; };
  const auto dorInfo = [](HostCall& c) { c.Kind = DropFileKind::DorInfoDef; c.Comm = HostComm::Serial; c.ComPort = 1; };
  const Row rows[] = {
      {"inherited socket", [](HostCall&) {}, {true, true}, "fd:5", "", ""},
      {"local", [](HostCall& c) { c.Comm = HostComm::Local; }, {false, false}, "", "", "", false},
      {"local on a pty", [](HostCall& c) { c.Comm = HostComm::Local; c.Handle = -1; }, {false, true}, "", "", "",
       false},
      // Comm type 0 with the caller's live socket on line 2, as some hosts write every call.
      {"local with a socket on line 2", [](HostCall& c) { c.Comm = HostComm::Local; }, {true, false}, "fd:5",
       "DOOR32.SYS line 1: comm type 0 (local), but line 2 is an open socket (descriptor 5): the caller's link, "
       "telnet (fd:5)", ""},
      {"local with a terminal on line 2", [](HostCall& c) { c.Comm = HostComm::Local; }, {false, false, true},
       "rawfd:5",
       "DOOR32.SYS line 1: comm type 0 (local), but line 2 is an open terminal (descriptor 5): the caller's link, "
       "bytes as they are (rawfd:5)", ""},
      {"local, line 2 not open", [](HostCall& c) { c.Comm = HostComm::Local; }, {false, true}, "", "", "", false},
      {"DOOR.SYS COM0 keeps its word", [](HostCall& c) { c.Kind = DropFileKind::DoorSys; c.Comm = HostComm::Local; },
       {true, true}, "", "", "", false},
      // QUIV_COM1 is the link whatever the file says; nothing is derived.
      {"QUIV_COM1 over a socket call", [](HostCall&) {}, {true, true, false, true}, "", "", ""},
      {"QUIV_COM1 over a local call", [](HostCall& c) { c.Comm = HostComm::Local; }, {false, false, false, true}, "",
       "DOOR32.SYS line 1: a local call, but QUIV_COM1 is set: it is the caller's link", ""},
      {"QUIV_COM1 over a serial call, no stream", [](HostCall& c) { c.Comm = HostComm::Serial; },
       {false, false, false, true}, "", "", ""},
      // Pty hosts write COMn or handle -1: standard input and output are the caller.
      {"handle -1 on a pty", [](HostCall& c) { c.Handle = -1; }, {false, true}, "stdio", "", ""},
      {"DOOR.SYS COM2 on a pty", doorSys, {false, true}, "stdio", "", ""},
      {"DORINFO1.DEF COM1 on a pty", dorInfo, {false, true}, "stdio", "", ""},
      {"DOOR32 serial on a pty", [](HostCall& c) { c.Comm = HostComm::Serial; }, {false, true}, "stdio", "", ""},
      {"a handle that is not open", [](HostCall&) {}, {false, true}, "stdio",
       why + "5 is not an open socket; the caller is taken on standard input and output", ""},
      // Nothing to take the caller from: one line naming what to set.
      {"handle -1, no stream", [](HostCall& c) { c.Handle = -1; }, {false, false}, "", "",
       why + "-1 is not an open socket" + noStream + "serial:/dev/ttyS0" + others, false},
      {"DOOR.SYS COM2, no stream", doorSys, {false, false}, "", "",
       "DOOR.SYS line 1: COM2" + noStream + "serial:/dev/ttyS1" + others, false},
      {"DORINFO1.DEF COM1, no stream", dorInfo, {false, false}, "", "",
       "DORINFO<n>.DEF line 4: COM1" + noStream + "serial:/dev/ttyS0" + others, false},
      {"DOOR32 serial, no stream", [](HostCall& c) { c.Comm = HostComm::Serial; }, {false, false}, "", "",
       "DOOR32.SYS line 1: comm type 1 (serial)" + noStream + "serial:/dev/ttyS0" + others, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    HostCall c = SocketCall();
    row.Change(c);
    const HostLink link = ChooseHostLink(c, row.Facts);
    // An empty Backend alone says little: it stands for a local call, for QUIV_COM1 and for an
    // error. Error and Remote tell these apart, so all four values are compared.
    EXPECT_EQ(link.Backend, row.Backend);
    EXPECT_EQ(link.Note, row.Note);
    EXPECT_EQ(link.Error, row.Error);
    EXPECT_EQ(link.Remote, row.Remote);
  }
}

}  // namespace
}  // namespace quiv
