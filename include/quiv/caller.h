/// @file
/// The caller and the call by name. A Caller is the caller's record as the BBS handed it
/// over (EXITINFO.BBS, or a host's drop file); what a door changes through its setters is in
/// the record the kit writes back at the end, so the BBS continues the call with it. A Call
/// is what the door knows about this call besides the caller: node, BBS, line.
///
/// Texts are as the BBS stored them (code page 437, at most the field's length). They are
/// data: write them with Door::Write or as arguments of Door::WriteF, never as codes.
#pragma once

// Without C++20 the first error would be deep in a template; one line says why instead.
#if __cplusplus < 202002L
#error "<quiv/caller.h> needs C++20 (-std=c++20)"
#else

#include <array>
#include <cstdint>
#include <string>

namespace quiv {

namespace detail {
struct DoorSession;
}

/// What the caller's terminal understands.
enum class TerminalType : std::uint8_t {
  Plain,   ///< text only: no colours, the cursor only forward
  Ansi,    ///< ANSI colours and cursor codes
  Avatar,  ///< AVATAR codes (the kit also shows ANSI text files to it)
};

/// Where the call came from: RemoteAccess's files or a host's drop file.
enum class DropFileType : std::uint8_t {
  ExitInfo,   ///< RemoteAccess: EXITINFO.BBS and DORINFO1.DEF, written back at the end
  Door32Sys,  ///< a host's DOOR32.SYS (nothing is written back)
  DoorSys,    ///< a host's DOOR.SYS (nothing is written back)
  DorInfo,    ///< a host's DORINFO<n>.DEF (nothing is written back)
};

/// The caller by name. Obtained from Door::Caller(); valid while the door runs, and read
/// live: MinutesLeft() is what the watchdog has counted down to at the moment of the call.
class Caller {
 public:
  /// The caller's name (string[35]).
  std::string Name() const;
  /// The caller's alias; empty when the caller has none (string[35]).
  std::string Handle() const;
  /// The caller's city (string[25]).
  std::string City() const;
  /// Address line 1, 2 or 3 (string[50]); empty for any other line.
  std::string Address(int line) const;
  /// The sysop's comment on the caller (string[80]).
  std::string Comment() const;
  /// The data telephone number (string[15]).
  std::string DataPhone() const;
  /// The voice telephone number (string[15]).
  std::string VoicePhone() const;
  /// The date of the caller's birth, MM-DD-YY (string[8]).
  std::string BirthDate() const;
  /// The date of the caller's first call, MM-DD-YY.
  std::string FirstDate() const;
  /// The date of the caller's previous call, MM-DD-YY.
  std::string LastDate() const;
  /// The time of the caller's previous call, HH:MM.
  std::string LastTime() const;
  /// The date the caller's subscription ends, MM-DD-YY.
  std::string SubscriptionDate() const;
  /// Whom the caller's mail is forwarded to (string[35]).
  std::string ForwardTo() const;

  /// The security level.
  int Security() const;
  /// Sets the security level (0 to 65535); the status bar shows it, the BBS gets it back.
  void SetSecurity(int level);
  /// The minutes the caller has left, counted down live by the kit's watchdog; the call ends
  /// when they run out.
  int MinutesLeft() const;
  /// Changes the time left by minutes (negative: takes them), one minute at a time as the
  /// sysop's keys do, the watchdog looking after each: taking the last minute ends the call.
  /// The minutes used today change by as many the other way.
  void AddMinutes(int minutes);
  /// The minutes the caller has used today, the door's included so far.
  int MinutesUsed() const;

  /// The terminal the caller uses.
  TerminalType Terminal() const;
  /// The caller's terminal takes RIP graphics.
  bool Rip() const;
  /// The lines of the caller's screen page, as the caller set it.
  int ScreenRows() const;

  /// Flag n (1 to 8) of set 'A' to 'D' (either case); false for any other.
  bool Flag(char set, int n) const;
  /// Sets or clears flag n (1 to 8) of set 'A' to 'D'; any other is ignored.
  void SetFlag(char set, int n, bool on);
  /// The four flag sets A to D as bytes, flag 1 in bit 0.
  std::array<std::uint8_t, 4> Flags() const;

  /// The caller's netmail credit.
  long Credit() const;
  /// Sets the netmail credit.
  void SetCredit(long credit);
  /// Messages the caller has posted.
  int MessagesPosted() const;
  /// Sets the count of messages posted (0 to 65535).
  void SetMessagesPosted(int count);
  /// The highest message the caller has read.
  long LastRead() const;
  /// Times the caller has called.
  long Calls() const;
  /// Files the caller has uploaded.
  long Uploads() const;
  /// Sets the count of files uploaded.
  void SetUploads(long count);
  /// Files the caller has downloaded.
  long Downloads() const;
  /// Sets the count of files downloaded.
  void SetDownloads(long count);
  /// Kilobytes uploaded.
  long UploadsK() const;
  /// Sets the kilobytes uploaded.
  void SetUploadsK(long kilobytes);
  /// Kilobytes downloaded.
  long DownloadsK() const;
  /// Sets the kilobytes downloaded.
  void SetDownloadsK(long kilobytes);
  /// Kilobytes the caller may still download today.
  int DownloadLimit() const;
  /// Times the caller has paged the sysop this call.
  int Pages() const;

  /// The caller's user group.
  int Group() const;
  /// The caller's language number in the BBS.
  int Language() const;
  /// How the caller wants dates written (the BBS's number).
  int DateFormat() const;
  /// The caller's message area.
  int MessageArea() const;
  /// The caller's message group.
  int MessageGroup() const;
  /// The caller's file area.
  int FileArea() const;
  /// The caller's file group.
  int FileGroup() const;
  /// The caller's default transfer protocol (its key); 0 for none.
  char Protocol() const;
  /// The caller's sex as the BBS numbers it (0 unknown, 1 male, 2 female).
  int Sex() const;
  /// The caller's record number in the BBS's user file.
  int UserRecord() const;
  /// The caller's settings as the BBS's first attribute byte holds them (bit 3: ANSI; the
  /// others are the BBS's own: deleted, clear screen, more prompt, ...).
  std::uint8_t Attribute() const;
  /// The BBS's second attribute byte (bit 1: AVATAR; the others the BBS's own).
  std::uint8_t Attribute2() const;
  /// The caller asked to chat with the sysop.
  bool WantsChat() const;
  /// Sets or clears the caller's wish to chat (shown on the status bar).
  void SetWantsChat(bool wants);

  /// Made by the Door that owns the caller.
  explicit Caller(detail::DoorSession& session) : s_(&session) {}

 private:
  detail::DoorSession* s_;
};

/// The call by name: the node, the BBS, the line. Obtained from Door::Call().
class Call {
 public:
  /// The node (line) number of this call.
  int Node() const;
  /// The BBS's name, line 1 of RemoteAccess's DORINFO1.DEF; empty under a host's drop file.
  std::string BbsName() const;
  /// The sysop's name, lines 2 and 3 of RemoteAccess's DORINFO1.DEF; empty under a host's drop file.
  std::string SysopName() const;
  /// The call is local: the sysop at the keyboard, no caller's line.
  bool Local() const;
  /// The COM port the BBS named for the call (1 = COM1); 0 for none.
  int ComPort() const;
  /// The connect speed in bits per second; 0 for a local call.
  long Baud() const;
  /// Where the call came from.
  DropFileType DropFile() const;
  /// The name of the previous caller of the BBS.
  std::string LastCaller() const;
  /// Calls the BBS has had.
  long TotalCalls() const;
  /// The sysop wants the line after this call.
  bool SysopNext() const;
  /// The connection corrects errors.
  bool ErrorFree() const;
  /// The caller logged in by EMSI.
  bool Emsi() const;
  /// The start of the BBS's next event, HH:MM; empty when none is set.
  std::string EventTime() const;
  /// The exit code of the BBS's next event.
  int EventErrorLevel() const;

  /// Made by the Door that owns the call.
  explicit Call(detail::DoorSession& session) : s_(&session) {}

 private:
  detail::DoorSession* s_;
};

}  // namespace quiv

#endif  // C++20
