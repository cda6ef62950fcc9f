// `quivtool sample-node`: a complete, consistent BBS node for trying the door and for the
// end-to-end tests. DIR holds the drop files (EXITINFO.BBS, DORINFO1.DEF); DIR/system is
// the RemoteAccess system directory (CONFIG.RA, MODEM.RA, LIMITS.RA, USERON.BBS,
// LANGUAGE.RA, ENGLISH.RAL, RA.LOG's place). The environment the door needs is returned
// as NAME=value lines; for a remote node that includes the caller's link (a listen: on the
// loopback), since without one the door would open the serial port.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quivtool {

struct SampleNodeOptions {
  std::string Dir;
  bool Remote = false;
  bool Ansi = true;
  bool Avatar = false;
  int Node = 1;
  int Minutes = 60;
  std::string Name = "Sample Caller";
  std::uint16_t Baud = 38400;  // remote calls only; a local call is 0
  int ComPort = 1;
  int ListenPort = 2323;    // a remote node's QUIV_COM<n>=listen:127.0.0.1:PORT line
  std::uint16_t Security = 100;
  bool SingleNode = false;  // multi-node flag 0: the drop files live in the system directory
  char Drive = 0;           // force the system paths onto this drive letter (QUIV_DRIVE_x)
};

bool WriteSampleNode(const SampleNodeOptions& options, std::vector<std::string>& environment,
                     std::string& error);

}  // namespace quivtool
