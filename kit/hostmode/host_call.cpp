#include "kit/hostmode/host_call.h"

#include <algorithm>

namespace quiv {
namespace {
constexpr std::uint8_t kAnsiBit = 0x08;    // Attribute bit 3
constexpr std::uint8_t kAvatarBit = 0x02;  // Attribute2 bit 1
constexpr std::size_t kLocationLength = 25;
constexpr std::uint8_t kHostStatusPage = 1;

std::string Where(const HostCall& c, int line) {
  return std::string(DropFileKindName(c.Kind)) + " line " + std::to_string(line);
}

// The line that names the COM port.
int ComLine(const HostCall& c) { return c.Kind == DropFileKind::DorInfoDef ? 4 : 1; }
}  // namespace

void FillExitInfoFromHost(const HostCall& c, ExitInfoImage& img, bool remote) {
  const auto x = img.Span();

  std::uint16_t baud = 0;
  // A remote call with speed 0 would be taken for a local one and get no output at all.
  if (remote)
    baud = c.Baud == 0 ? kHostDefaultBaud : static_cast<std::uint16_t>(std::min<std::uint32_t>(c.Baud, 0xFFFF));
  SetWord(x, exitinfo::BaudRate, baud);

  SetPString(x, exitinfo::UserName, c.RealName.empty() ? c.Alias : c.RealName);
  SetPString(x, exitinfo::Handle, c.Alias.empty() ? c.RealName : c.Alias);
  SetPString(x, exitinfo::Location, std::string_view(c.Location).substr(0, kLocationLength));
  SetWord(x, exitinfo::Security, c.Security);

  long minutes = c.MinutesLeft;
  // Hosts write -1, 0 or huge numbers for callers without a limit.
  if (minutes < 0 || minutes > kHostMaxMinutes) minutes = kHostMaxMinutes;
  // As with EXITINFO.BBS: 0 is read as 1, so the watchdog ends the call after a minute.
  SetWord(x, exitinfo::TimeLimit, static_cast<std::uint16_t>(std::max(minutes, 1L)));

  const bool ansi = c.Terminal == HostTerminal::Ansi || c.Terminal == HostTerminal::AnsiAvatar;
  const bool avatar = c.Terminal == HostTerminal::Avatar || c.Terminal == HostTerminal::AnsiAvatar;
  const std::uint8_t a1 = GetByte(x, exitinfo::Attribute);
  const std::uint8_t a2 = GetByte(x, exitinfo::Attribute2);
  SetByte(x, exitinfo::Attribute, static_cast<std::uint8_t>(ansi ? a1 | kAnsiBit : a1 & ~kAnsiBit));
  SetByte(x, exitinfo::Attribute2, static_cast<std::uint8_t>(avatar ? a2 | kAvatarBit : a2 & ~kAvatarBit));

  SetWord(x, exitinfo::ScreenLength, c.ScreenLength.value_or(kHostDefaultScreenLength));
  // No host file names a status page, and page 0 is no page at all: the sysop would have no
  // bar until a function key. Page 1, the caller, as a BBS's call starts.
  SetByte(x, exitinfo::StatusLine, kHostStatusPage);
  if (c.UserRecord) SetInteger(x, exitinfo::UserRecord, *c.UserRecord);
}

HostLink ChooseHostLink(const HostCall& c, const HostLinkFacts& facts) {
  HostLink link;
  if (facts.ComOneSet) {
    link.Remote = true;
    if (c.Comm == HostComm::Local)
      link.Note = Where(c, ComLine(c)) + ": a local call, but QUIV_COM1 is set: it is the caller's link";
    return link;
  }
  std::string named;  // what the file says about the link, for the messages
  switch (c.Comm) {
    case HostComm::Local:
      // Comm type 0 with a live descriptor on line 2: how some hosts on Linux hand over
      // every call. A descriptor that is not open in the door is a local call as written.
      if (c.Kind == DropFileKind::Door32Sys && c.Handle >= 0 && (facts.HandleIsSocket || facts.HandleIsTerminal)) {
        const std::string n = std::to_string(c.Handle);
        link.Backend = (facts.HandleIsSocket ? "fd:" : "rawfd:") + n;
        link.Remote = true;
        link.Note = Where(c, 1) + ": comm type 0 (local), but line 2 is an open " +
                    (facts.HandleIsSocket ? "socket" : "terminal") + " (descriptor " + n +
                    "): the caller's link, " + (facts.HandleIsSocket ? "telnet (fd:" : "bytes as they are (rawfd:") +
                    n + ")";
      }
      return link;
    case HostComm::Serial:
      named = c.Kind == DropFileKind::Door32Sys ? Where(c, 1) + ": comm type 1 (serial)"
                                                : Where(c, ComLine(c)) + ": COM" + std::to_string(c.ComPort);
      break;
    case HostComm::Socket:
      if (c.Handle >= 0 && facts.HandleIsSocket) {
        link.Backend = "fd:" + std::to_string(c.Handle);
        link.Remote = true;
        return link;
      }
      named = Where(c, 2) + ": comm handle " + std::to_string(c.Handle) + " is not an open socket";
      break;
  }
  if (facts.StdioCanBeLink) {
    link.Backend = "stdio";
    link.Remote = true;
    // -1 is how pty hosts say it; a real number that is not open may be a socket lost on the way.
    if (c.Comm == HostComm::Socket && c.Handle >= 0)
      link.Note = named + "; the caller is taken on standard input and output";
    return link;
  }
  const int port = c.Kind == DropFileKind::Door32Sys || c.ComPort <= 0 ? 1 : c.ComPort;
  link.Error = named + ", and standard input and output are not a pty, socket or pipe: set QUIV_COM1" +
               " (serial:/dev/ttyS" + std::to_string(port - 1) + " for a modem, or stdio, fd:N," +
               " connect:HOST:PORT)";
  return link;
}

}  // namespace quiv
