// The call as the BBS hands it over, in three slices of the door's state: where its files
// are (kit init, door open, BBS detection), how the call runs, and the records read from the
// BBS's files with what reading them found.
#pragma once

#include <cstdint>
#include <string>

#include "kit/bbsfiles/config_layout.h"
#include "kit/bbsfiles/exit_info_layout.h"
#include "kit/bbsfiles/language_layout.h"
#include "kit/bbsfiles/user_on_layout.h"
#include "kit/util/caller_terminal.h"
#include "kit/util/door_edges.h"

namespace quiv {

struct CallPaths {
  std::string HomeDir;       // ends in a separator, or empty
  std::string StartDir;      // whole current directory, never cut
  std::string DropDir;       // StartDir through AddBackslash
  std::string SystemDir;     // RemoteAccess system directory, trailing separator
  std::string ExitInfoPath;  // full path of EXITINFO.BBS
};

struct CallMode {
  bool DoorOpen = false;
  bool LocalMode = false;
  // What the caller's terminal takes (EXITINFO.BBS's terminal bits, a host's drop file, the
  // caller's character set).
  CallerTerminal Terminal;
  std::uint8_t NodeNumber = 1;
  std::uint8_t ComPortNumber = 0;
  // Why ComPortNumber is 0 after DORINFO1.DEF, for the message of a remote call that has
  // no port: the file's path, and the line and value read or why none was.
  std::string ComPortProblem;
  // DORINFO1.DEF's lines 1 (the BBS) and 2 and 3 (the sysop's first and last name); empty
  // when the file is not there.
  std::string BbsName;
  std::string SysopName;
};

struct CallRecords {
  ExitInfoImage ExitInfo;
  ConfigImage Config;
  ModemConfigImage ModemConfig;
  UserOnImage UserOn;
  LanguageRecImage LanguageRec;

  // What detection and reading found.
  std::uint8_t DetectState = 2;
  bool ConfigLoaded = false;
  bool ExitInfoLoaded = false;
  std::int32_t UserOnRecord = 0;
  bool UserOnMatched = false;  // a record of this caller was found (guards UpdateUserOn)
};

// The status page lives in ExitInfo (field StatusLine).
inline std::uint8_t StatusPage(const CallRecords& s) { return GetByte(s.ExitInfo.Bytes, exitinfo::StatusLine); }
inline void SetStatusPage(CallRecords& s, std::uint8_t page) { SetByte(s.ExitInfo.Bytes, exitinfo::StatusLine, page); }

}  // namespace quiv
