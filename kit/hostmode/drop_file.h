// The drop files of today's Linux BBS hosts, read as the hosts write them: DOOR32.SYS,
// the 52-line DOOR.SYS and DORINFO<n>.DEF. A pure reader over the file's bytes: lines end
// in CR LF, LF or a lone CR, ^Z ends the text. What the kit needs of the call comes back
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

// Longest line kept; a longer one is an error, never cut.
inline constexpr std::size_t kDropLineLimit = 255;

DropFileResult ReadDropFile(DropFileKind kind, std::span<const std::uint8_t> bytes);

// The lines of a DOS text file as drop files are written; nullopt + error for a line over
// kDropLineLimit. Exposed for the tests and fuzz target.
struct DropLines {
  std::vector<std::string> Lines;
  int LongLine = 0;  // first line over the limit, 0 = none
};
DropLines SplitDropLines(std::span<const std::uint8_t> bytes);

}  // namespace quiv
