// A host's call as the kit takes it: the ExitInfo fields door open and the rest of the kit
// read, filled from a drop file, and the caller link the file points to. Pure: the facts
// about descriptors and terminals are given by the edge (host_mode.h).
#pragma once

#include <string>
#include <vector>

#include "kit/bbsfiles/exit_info_layout.h"
#include "kit/hostmode/drop_file.h"

namespace quiv {

inline constexpr long kHostMaxMinutes = 1440;
inline constexpr std::uint16_t kHostDefaultBaud = 38400;
inline constexpr std::uint16_t kHostDefaultScreenLength = 24;

// Fills BaudRate, UserName, Handle, Location, Security, TimeLimit, the terminal bits of
// Attribute/Attribute2, ScreenLength and UserRecord; every other byte stays as it was.
// Values the record cannot hold as written are fitted quietly: hosts write them on every
// call (speeds past 65535, -1 for unlimited minutes), and there is nothing to mend.
// remote: the call has a caller's link (BaudRate is never 0 then), which the file's comm
// type alone need not say (see ChooseHostLink).
void FillExitInfoFromHost(const HostCall& call, ExitInfoImage& img, bool remote);
inline void FillExitInfoFromHost(const HostCall& call, ExitInfoImage& img) {
  FillExitInfoFromHost(call, img, call.Comm != HostComm::Local);
}

struct HostLinkFacts {
  bool HandleIsSocket = false;     // DOOR32.SYS line 2 names an open socket
  bool StdioCanBeLink = false;     // standard input and output are a pty, socket or pipe
  bool HandleIsTerminal = false;   // DOOR32.SYS line 2 names an open terminal (a pty)
  bool ComOneSet = false;          // QUIV_COM1 is set: it is the link
};

struct HostLink {
  std::string Backend;  // a QUIV_COMn value; empty = QUIV_COM1's, or no port
  bool Remote = false;  // a caller's link, not a local call
  std::string Note;     // a fall-back taken, for the log
  std::string Error;    // the call cannot go on; the drop file's line is in it
};

// The caller link for COM1. QUIV_COM1, when set, is the link whatever the file says. Hosts
// that write COMn or handle -1 run their doors on a pty (or a socket or pipe): standard
// input and output are the caller. Some hosts write comm type 0 with the caller's live
// socket on line 2 all the same: an open socket (or terminal) there is the caller. Anything
// else remote has no caller to find, and the error says what to set.
HostLink ChooseHostLink(const HostCall& call, const HostLinkFacts& facts);

// Everything door open needs in host mode, gathered before the sysop's console exists
// (a caller on standard input and output takes it away from the console).
struct HostSetup {
  std::string DropFile;            // as given or found
  HostCall Call;
  std::string Backend;             // the derived link; empty with QUIV_COM1 set or local
  bool Remote = false;             // a caller's link (QUIV_COM1 or Backend), not a local call
  std::vector<std::string> Notes;  // for the log, once it is open
};

}  // namespace quiv
