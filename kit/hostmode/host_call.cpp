#include "kit/hostmode/host_call.h"

#include <algorithm>

namespace quiv {
namespace {
constexpr std::uint8_t kAnsiBit = 0x08;    // Attribute bit 3
constexpr std::uint8_t kAvatarBit = 0x02;  // Attribute2 bit 1
constexpr std::size_t kLocationLength = 25;

std::string Where(const HostCall& c, int line) {
  return std::string(DropFileKindName(c.Kind)) + " line " + std::to_string(line);
}

int MinutesLine(const HostCall& c) {
  switch (c.Kind) {
    case DropFileKind::Door32Sys: return 9;
    case DropFileKind::DoorSys: return 19;
    case DropFileKind::DorInfoDef: return 12;
  }
  return 0;
}
int BaudLine(const HostCall& c) {
  switch (c.Kind) {
    case DropFileKind::Door32Sys: return 3;
    case DropFileKind::DoorSys: return 2;
    case DropFileKind::DorInfoDef: return 5;
  }
  return 0;
}
}  // namespace

std::vector<std::string> FillExitInfoFromHost(const HostCall& c, ExitInfoImage& img) {
  std::vector<std::string> notes;
  const auto x = img.Span();

  std::uint16_t baud = 0;
  if (c.Comm != HostComm::Local) {
    // A remote call with speed 0 would be taken for a local one and get no output at all.
    if (c.Baud == 0) {
      baud = kHostDefaultBaud;
      notes.push_back(Where(c, BaudLine(c)) + ": baud rate 0 on a remote call, taken as " +
                      std::to_string(baud));
    } else if (c.Baud > 0xFFFF) {
      baud = 0xFFFF;
      notes.push_back(Where(c, BaudLine(c)) + ": baud rate " + std::to_string(c.Baud) +
                      " kept as 65535, the most the record holds");
    } else {
      baud = static_cast<std::uint16_t>(c.Baud);
    }
  }
  SetWord(x, exitinfo::BaudRate, baud);

  SetPString(x, exitinfo::UserName, c.RealName.empty() ? c.Alias : c.RealName);
  SetPString(x, exitinfo::Handle, c.Alias.empty() ? c.RealName : c.Alias);
  if (c.Location.size() > kLocationLength)
    notes.push_back(std::string(DropFileKindName(c.Kind)) + ": the caller's city \"" + c.Location +
                    "\" shortened to " + std::to_string(kLocationLength) + " characters");
  SetPString(x, exitinfo::Location, std::string_view(c.Location).substr(0, kLocationLength));
  SetWord(x, exitinfo::Security, c.Security);

  long minutes = c.MinutesLeft;
  // Hosts write -1, 0 or huge numbers for callers without a limit.
  if (minutes < 0 || minutes > kHostMaxMinutes) {
    notes.push_back(Where(c, MinutesLine(c)) + ": minutes left " + std::to_string(minutes) +
                    " taken as " + std::to_string(kHostMaxMinutes));
    minutes = kHostMaxMinutes;
  }
  // As with EXITINFO.BBS: 0 is read as 1, so the watchdog ends the call after a minute.
  SetWord(x, exitinfo::TimeLimit, static_cast<std::uint16_t>(std::max(minutes, 1L)));

  const bool ansi = c.Terminal == HostTerminal::Ansi || c.Terminal == HostTerminal::AnsiAvatar;
  const bool avatar = c.Terminal == HostTerminal::Avatar || c.Terminal == HostTerminal::AnsiAvatar;
  const std::uint8_t a1 = GetByte(x, exitinfo::Attribute);
  const std::uint8_t a2 = GetByte(x, exitinfo::Attribute2);
  SetByte(x, exitinfo::Attribute, static_cast<std::uint8_t>(ansi ? a1 | kAnsiBit : a1 & ~kAnsiBit));
  SetByte(x, exitinfo::Attribute2, static_cast<std::uint8_t>(avatar ? a2 | kAvatarBit : a2 & ~kAvatarBit));

  SetWord(x, exitinfo::ScreenLength, c.ScreenLength.value_or(kHostDefaultScreenLength));
  if (c.UserRecord) SetInteger(x, exitinfo::UserRecord, *c.UserRecord);
  return notes;
}

HostLink ChooseHostLink(const HostCall& c, const HostLinkFacts& facts) {
  HostLink link;
  switch (c.Comm) {
    case HostComm::Local:
      return link;
    case HostComm::Serial:
      // DOOR32.SYS gives a handle, not a device: the default device of COM1.
      link.Backend = c.Kind == DropFileKind::Door32Sys || c.ComPort <= 0
                         ? std::string("serial:")
                         : "serial:/dev/ttyS" + std::to_string(c.ComPort - 1);
      return link;
    case HostComm::Socket:
      break;
  }
  if (c.Handle >= 0 && facts.HandleIsSocket) {
    link.Backend = "fd:" + std::to_string(c.Handle);
    return link;
  }
  const std::string why = Where(c, 2) + ": comm handle " + std::to_string(c.Handle) + " is not an open socket";
  if (facts.StdioIsSysopTerminal) {
    link.Error = why + ", and standard input and output are the sysop's terminal";
    return link;
  }
  link.Backend = "stdio";
  link.Note = why + "; the caller is taken on standard input and output";
  return link;
}

}  // namespace quiv
