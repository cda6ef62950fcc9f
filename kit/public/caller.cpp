// Caller and Call: named reads and writes of the caller's record (ExitInfo, which a host's
// drop file fills too) and of the call's facts in the door's state.
#include <quiv/caller.h>

#include <algorithm>

#include "base/ascii_case.h"
#include "kit/bbsfiles/exit_info_layout.h"
#include "kit/core/door_state.h"
#include "kit/input/watchdog.h"
#include "kit/public/door_session.h"

namespace quiv {
namespace {

namespace ei = exitinfo;

// Gives a view of the live record, not a copy. Setters here write to the same bytes the watchdog
// counts minutes in, so each sees the other's changes at once.
std::span<std::uint8_t> Img(detail::DoorSession* s) { return s->State.Records.ExitInfo.Bytes; }

// Clamps before narrowing: 70000 becomes 65535 and -5 becomes 0, where a bare cast would turn
// 70000 into 4464.
std::uint16_t Word16(long v) { return static_cast<std::uint16_t>(std::clamp(v, 0L, 65535L)); }
// Matters where long has 64 bits: the record's field holds 32. The explicit <long> is needed
// because the limits and v may differ in type.
std::int32_t Long32(long v) { return static_cast<std::int32_t>(std::clamp<long>(v, INT32_MIN, INT32_MAX)); }

// Flag n of set A-D: the byte of the set, bit n - 1 (as FlagString shows them).
int FlagByte(char set) {
  // Either case is accepted: 'c' gives 2. Any other character gives -1, which must be tested for
  // before the result is used as an offset.
  const char u = AsciiUpper(set);
  return u >= 'A' && u <= 'D' ? u - 'A' : -1;
}

}  // namespace

// The text getters return strings of their own, so a result stays as it was if the record changes
// later.
std::string Caller::Name() const { return GetPString(Img(s_), ei::UserName); }
std::string Caller::Handle() const { return GetPString(Img(s_), ei::Handle); }
std::string Caller::City() const { return GetPString(Img(s_), ei::Location); }
// Lines count from 1 to 3; any other number gives an empty string.
std::string Caller::Address(int line) const {
  if (line == 1) return GetPString(Img(s_), ei::Address1);
  if (line == 2) return GetPString(Img(s_), ei::Address2);
  if (line == 3) return GetPString(Img(s_), ei::Address3);
  return {};
}
std::string Caller::Comment() const { return GetPString(Img(s_), ei::Comment); }
std::string Caller::DataPhone() const { return GetPString(Img(s_), ei::DataPhone); }
std::string Caller::VoicePhone() const { return GetPString(Img(s_), ei::VoicePhone); }
std::string Caller::BirthDate() const { return GetPString(Img(s_), ei::BirthDate); }
std::string Caller::FirstDate() const { return GetPString(Img(s_), ei::FirstDate); }
std::string Caller::LastDate() const { return GetPString(Img(s_), ei::LastDate); }
std::string Caller::LastTime() const { return GetPString(Img(s_), ei::LastTime); }
std::string Caller::SubscriptionDate() const { return GetPString(Img(s_), ei::SubDate); }
std::string Caller::ForwardTo() const { return GetPString(Img(s_), ei::ForwardTo); }

int Caller::Security() const { return GetWord(Img(s_), ei::Security); }
void Caller::SetSecurity(int level) { SetWord(Img(s_), ei::Security, Word16(level)); }
// Read as an unsigned word: once the watchdog has counted past zero this gives 65535, not -1. The
// watchdog takes values above kTimeLimitWrapped as used up.
int Caller::MinutesLeft() const { return GetWord(Img(s_), ei::TimeLimit); }
// Goes through AdjustTimeLeft rather than writing the field, so Elapsed moves the other way: with
// 20 left and 10 used, -5 leaves 15 and 15. A watchdog pass follows each minute, so the call may
// end before this returns.
void Caller::AddMinutes(int minutes) {
  DoorState& s = s_->State;
  // The clamp keeps the sign: 40000 becomes 32767, where a bare cast would take time away with
  // -25536.
  AdjustTimeLeft(s.OwnKeys, static_cast<std::int16_t>(std::clamp(minutes, -32768, 32767)));
}
// Not pure clock time: AddMinutes(30) also takes 30 off this field.
int Caller::MinutesUsed() const { return GetInteger(Img(s_), ei::Elapsed); }

// Avatar is tested first, so it wins when both flags are set.
TerminalType Caller::Terminal() const {
  if (s_->State.Mode.Terminal.Avatar) return TerminalType::Avatar;
  return s_->State.Mode.Terminal.Ansi ? TerminalType::Ansi : TerminalType::Plain;
}
// Read from the record, while Terminal() reads the call's mode, so this can be true whatever type
// Terminal() gives.
bool Caller::Rip() const { return GetBool(Img(s_), ei::RipMode); }
int Caller::ScreenRows() const { return GetWord(Img(s_), ei::ScreenLength); }

bool Caller::Flag(char set, int n) const {
  const int b = FlagByte(set);
  // A set outside A-D or a number outside 1-8 reads as off. Flag('B', 3) looks at the second byte
  // and its bit 04h.
  if (b < 0 || n < 1 || n > 8) return false;
  return (Img(s_)[ei::Flags.Offset + static_cast<std::size_t>(b)] >> (n - 1)) & 1;
}
void Caller::SetFlag(char set, int n, bool on) {
  const int b = FlagByte(set);
  // The same limits as in Flag, but here a bad set or number changes nothing and gives no sign of
  // it.
  if (b < 0 || n < 1 || n > 8) return;
  // A reference into the record, so the assignment below changes the caller's flags in place.
  std::uint8_t& byte = Img(s_)[ei::Flags.Offset + static_cast<std::size_t>(b)];
  const auto bit = static_cast<std::uint8_t>(1u << (n - 1));
  // Only the one bit changes: 05h with flag 1 switched off becomes 04h. The operators work in int,
  // hence the cast back to a byte.
  byte = static_cast<std::uint8_t>(on ? byte | bit : byte & ~bit);
}
// A copy in the order A, B, C, D; changing it leaves the record alone, which takes SetFlag.
std::array<std::uint8_t, 4> Caller::Flags() const {
  std::array<std::uint8_t, 4> out{};
  std::copy_n(Img(s_).begin() + ei::Flags.Offset, 4, out.begin());
  return out;
}

long Caller::Credit() const { return GetLongInt(Img(s_), ei::Credit); }
// Long32 limits only the size, so a negative credit is stored as given.
void Caller::SetCredit(long credit) { SetLongInt(Img(s_), ei::Credit, Long32(credit)); }
int Caller::MessagesPosted() const { return GetWord(Img(s_), ei::MsgsPosted); }
// A word field: a negative count is stored as 0.
void Caller::SetMessagesPosted(int count) { SetWord(Img(s_), ei::MsgsPosted, Word16(count)); }
long Caller::LastRead() const { return GetLongInt(Img(s_), ei::LastRead); }
long Caller::Calls() const { return GetLongInt(Img(s_), ei::NoCalls); }
long Caller::Uploads() const { return GetLongInt(Img(s_), ei::Uploads); }
void Caller::SetUploads(long count) { SetLongInt(Img(s_), ei::Uploads, Long32(count)); }
long Caller::Downloads() const { return GetLongInt(Img(s_), ei::Downloads); }
void Caller::SetDownloads(long count) { SetLongInt(Img(s_), ei::Downloads, Long32(count)); }
long Caller::UploadsK() const { return GetLongInt(Img(s_), ei::UploadsK); }
// Kept apart from the number of files: neither setter adjusts the other's field.
void Caller::SetUploadsK(long kilobytes) { SetLongInt(Img(s_), ei::UploadsK, Long32(kilobytes)); }
long Caller::DownloadsK() const { return GetLongInt(Img(s_), ei::DownloadsK); }
void Caller::SetDownloadsK(long kilobytes) { SetLongInt(Img(s_), ei::DownloadsK, Long32(kilobytes)); }
int Caller::DownloadLimit() const { return GetWord(Img(s_), ei::DownloadLimit); }
int Caller::Pages() const { return GetWord(Img(s_), ei::NumberPages); }

int Caller::Group() const { return GetWord(Img(s_), ei::Group); }
int Caller::Language() const { return GetByte(Img(s_), ei::Language); }
int Caller::DateFormat() const { return GetByte(Img(s_), ei::DateFormat); }
int Caller::MessageArea() const { return GetWord(Img(s_), ei::MsgArea); }
int Caller::MessageGroup() const { return GetWord(Img(s_), ei::MsgGroup); }
int Caller::FileArea() const { return GetWord(Img(s_), ei::FileArea); }
int Caller::FileGroup() const { return GetWord(Img(s_), ei::FileGroup); }
char Caller::Protocol() const { return static_cast<char>(GetByte(Img(s_), ei::DefaultProtocol)); }
int Caller::Sex() const { return GetByte(Img(s_), ei::Sex); }
int Caller::UserRecord() const { return GetInteger(Img(s_), ei::UserRecord); }
std::uint8_t Caller::Attribute() const { return GetByte(Img(s_), ei::Attribute); }
std::uint8_t Caller::Attribute2() const { return GetByte(Img(s_), ei::Attribute2); }
bool Caller::WantsChat() const { return GetBool(Img(s_), ei::WantChat); }
void Caller::SetWantsChat(bool wants) { SetBool(Img(s_), ei::WantChat, wants); }

int Call::Node() const { return s_->State.Mode.NodeNumber; }
std::string Call::BbsName() const { return s_->State.Mode.BbsName; }
std::string Call::SysopName() const { return s_->State.Mode.SysopName; }
bool Call::Local() const { return s_->State.Mode.LocalMode; }
int Call::ComPort() const { return s_->State.Mode.ComPortNumber; }
// The field is a word, so despite the long result nothing above 65535 can come back.
long Call::Baud() const { return GetWord(Img(s_), ei::BaudRate); }
// Without a host the call's facts came from no host drop file, and the answer is ExitInfo.
DropFileType Call::DropFile() const {
  if (!s_->State.HostMode.Host) return DropFileType::ExitInfo;
  switch (s_->State.HostMode.Host->Call.Kind) {
    case DropFileKind::Door32Sys:
      return DropFileType::Door32Sys;
    case DropFileKind::DoorSys:
      return DropFileType::DoorSys;
    case DropFileKind::DorInfoDef:
      return DropFileType::DorInfo;
  }
  // Reached only by a Kind outside the cases above. The switch has no default, so a compiler can
  // point out a kind added later.
  return DropFileType::Door32Sys;
}
std::string Call::LastCaller() const { return GetPString(Img(s_), ei::LastCaller); }
long Call::TotalCalls() const { return GetLongInt(Img(s_), ei::TotalCalls); }
bool Call::SysopNext() const { return GetBool(Img(s_), ei::SysopNext); }
bool Call::ErrorFree() const { return GetBool(Img(s_), ei::ErrorFreeConnect); }
bool Call::Emsi() const { return GetBool(Img(s_), ei::EmsiSession); }
std::string Call::EventTime() const { return GetPString(Img(s_), ei::EventTime); }
int Call::EventErrorLevel() const { return GetByte(Img(s_), ei::EventErrorLevel); }

}  // namespace quiv
