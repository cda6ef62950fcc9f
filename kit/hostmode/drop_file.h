// The drop files of today's Linux BBS hosts, read as the hosts write them: DOOR32.SYS,
// the 52-line DOOR.SYS and DORINFO<n>.DEF. A pure reader over the file's bytes, as DOS text
// lines (kit/util/dos_text.h: a leading UTF-8 byte-order mark skipped); a COM port line is
// read as RemoteAccess's DORINFO1.DEF is (kit/bbsfiles/dor_info.h). Values in messages are
// quoted with every invisible byte escaped. What the kit needs of the call comes back
// as a HostCall; a file that cannot give it comes back as the line at fault and why.
// Filling ExitInfo and choosing the caller link are host_call.h's.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quiv {

enum class DropFileKind { Door32Sys, DoorSys, DorInfoDef };

// The kind a file name names, without regard to case: DOOR32.SYS, DOOR.SYS, DORINFO<n>.DEF
// (n one or more digits or letters, as hosts number nodes past 9). Only the name part.
std::optional<DropFileKind> DropFileKindOf(std::string_view fileName);
std::string_view DropFileKindName(DropFileKind kind);

enum class HostComm { Local, Serial, Socket };
enum class HostTerminal { Ascii, Ansi, Avatar, AnsiAvatar };

struct HostCall {
  DropFileKind Kind = DropFileKind::Door32Sys;
  HostComm Comm = HostComm::Local;
  long Handle = -1;          // DOOR32.SYS line 2: the descriptor the host left open
  int ComPort = 0;           // COMn of DOOR.SYS and DORINFO<n>.DEF; 0 = local
  std::uint32_t Baud = 0;    // as written; 0 when local
  std::string RealName;
  std::string Alias;
  std::string Location;
  std::uint16_t Security = 0;
  long MinutesLeft = 0;      // as written: negative or huge values mean "unlimited" to some hosts
  HostTerminal Terminal = HostTerminal::Ascii;
  std::uint8_t Node = 1;
  std::optional<std::int16_t> UserRecord;
  std::optional<std::uint16_t> ScreenLength;
};

struct DropFileError {
  int Line = 0;  // 1-based; 0 = the file as a whole
  std::string Message;
};

struct DropFileResult {
  std::optional<HostCall> Call;
  DropFileError Error;  // set when Call is empty
};

DropFileResult ReadDropFile(DropFileKind kind, std::span<const std::uint8_t> bytes);

}  // namespace quiv
