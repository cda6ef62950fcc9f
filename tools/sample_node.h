// `quivtool sample-node`: a complete, consistent BBS node for trying the door and for the
// end-to-end tests. DIR holds the drop files (EXITINFO.BBS, DORINFO1.DEF); DIR/system is
// the RemoteAccess system directory (CONFIG.RA, MODEM.RA, LIMITS.RA, USERON.BBS,
// LANGUAGE.RA, ENGLISH.RAL, RA.LOG's place). The environment the door needs is returned
// as NAME=value lines; for a remote node that includes the caller's link (a listen: on the
// loopback), since without one the door would open the serial port. A host's node (Host
// set) is DIR with one drop file of that kind and nothing of RemoteAccess's: the door takes
// the call from it and writes nothing back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quivtool {

// The drop file of a host's node; None: a RemoteAccess node.
enum class SampleHost { None, Door32, DoorSys, DorInfo };

// DOOR32.SYS line 2 of a remote host's node: where a host writes its socket's descriptor.
// -1 names none, so the call comes on QUIV_COM1 (printed with the node) or, without it, on
// a pty, socket or pipe on the door's standard input and output.
inline constexpr int kSampleSocketPlaceholder = -1;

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
  SampleHost Host = SampleHost::None;
};

bool WriteSampleNode(const SampleNodeOptions& options, std::vector<std::string>& environment,
                     std::string& error);

}  // namespace quivtool
