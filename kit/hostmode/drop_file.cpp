/*
 * Turns the bytes of a host's drop file into a HostCall, or into the first line at fault.
 * ReadDropFile splits the bytes into lines, wraps them in a LineReader and runs the reader for the
 * given kind, which asks for its lines by number. The first failure sticks: later reads give empty
 * or zero values and keep the first message. So a reader may go on filling the HostCall after an
 * error, and ReadDropFile drops that half-filled call at the end. DropFileKindOf picks the kind
 * from the file name alone.
 */
#include "kit/hostmode/drop_file.h"

#include <array>
#include <limits>

#include "base/ascii_case.h"
#include "base/parse_int.h"
#include "base/quoted_bytes.h"
#include "kit/bbsfiles/dor_info.h"
#include "kit/util/dos_text.h"

namespace quiv {
namespace {

constexpr std::size_t kNameLength = 35;  // string[35] of UserName and Handle
constexpr long kMaxLong = std::numeric_limits<long>::max();

struct KindName {
  DropFileKind Kind;
  std::string_view Name;
};
constexpr std::array kKindNames{
    KindName{DropFileKind::Door32Sys, "DOOR32.SYS"},
    KindName{DropFileKind::DoorSys, "DOOR.SYS"},
    KindName{DropFileKind::DorInfoDef, "DORINFO<n>.DEF"},
};

bool IsAlnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::string_view TrimView(std::string_view t) {
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
  return t;
}

// Strips one leading plus before ParseInt sees the text, so "+60" reads as 60.
std::optional<long> ParseLong(std::string_view t) {
  t = TrimView(t);
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  return ParseInt<long>(t);
}

// Line access with the error of the first line at fault; later calls after an error are
// no-ops, so a reader lists its lines straight through and checks once.
class LineReader {
 public:
  explicit LineReader(const DosTextReader& lines) : lines_(lines) {}

  bool Ok() const { return !failed_; }
  const DropFileError& Error() const { return error_; }
  bool Has(int line) const { return static_cast<std::size_t>(line) <= lines_.Count(); }

  // The line as a value: whole, or an error (a value is never cut).
  std::string_view Text(int line, std::string_view what) {
    // Start goes first, so a missing line is reported as missing and Cut is asked only about a
    // line that exists.
    const std::string_view t = Start(line, what);
    if (!failed_ && lines_.Cut(static_cast<std::size_t>(line)))
      Fail(line, "longer than " + std::to_string(kDropLineLimit) + " characters");
    return failed_ ? std::string_view() : t;
  }

  // The line's first kDropLineLimit characters, for a reader that needs only its start.
  std::string_view Start(int line, std::string_view what) {
    if (failed_) return {};
    if (!Has(line)) {
      Fail(line, "missing (" + std::string(what) + ")");
      return {};
    }
    return TrimView(lines_.Line(static_cast<std::size_t>(line)));
  }

  // Both limits are inclusive. A failure returns 0 even where 0 lies outside them, so the value
  // counts only while Ok holds.
  long Number(int line, std::string_view what, long low, long high) {
    const std::string_view t = Text(line, what);
    if (failed_) return 0;
    const std::optional<long> v = ParseLong(t);
    if (!v) {
      Fail(line, std::string(what) + " is not a number: " + QuoteBytes(t));
      return 0;
    }
    if (*v < low || *v > high) {
      Fail(line, std::string(what) + " " + std::to_string(*v) + " is not in " + std::to_string(low) +
                     " to " + std::to_string(high));
      return 0;
    }
    return *v;
  }

  // Minutes left: hosts write "unlimited" as -1 or as some huge number, which may be past
  // what a long holds. Digits that overflow are still a number, only too large (or too
  // small): the end they went past, which the caller's limit then takes as no limit.
  long Minutes(int line) {
    const std::string_view t = Text(line, "minutes left");
    std::string_view digits = t;
    const bool minus = digits.starts_with('-');
    if (minus || digits.starts_with('+')) digits.remove_prefix(1);
    const bool allDigits = !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
    // With a 64-bit long, twenty nines are all digits yet do not parse, so they give kMaxLong;
    // "-1" parses and goes on to Number, which returns -1.
    if (!failed_ && allDigits && !ParseLong(t))
      return minus ? std::numeric_limits<long>::min() : kMaxLong;
    return Number(line, "minutes left", std::numeric_limits<long>::min(), kMaxLong);
  }

  std::string Name(int line, std::string_view what) {
    const std::string_view t = Text(line, what);
    if (!failed_ && t.size() > kNameLength)
      Fail(line, std::string(what) + " is longer than " + std::to_string(kNameLength) + " characters");
    // Also runs after a length failure; Fail then keeps the earlier message.
    CheckPrintable(line, what, t);
    return failed_ ? std::string() : std::string(t);
  }

  // A control byte in a name would reach both screens as a command, not as a letter.
  void CheckPrintable(int line, std::string_view what, std::string_view t) {
    // The cast matters where char is signed: a letter above 0x7F would be negative there and count
    // as a control byte.
    for (char ch : t)
      if (static_cast<std::uint8_t>(ch) < 0x20 || ch == 0x7F) {
        Fail(line, std::string(what) + " holds a control character: " + QuoteBytes(t));
        return;
      }
  }

  void Fail(int line, std::string message) {
    if (failed_) return;
    failed_ = true;
    error_.Line = line;
    error_.Message = std::move(message);
  }

 private:
  // Held by reference: the DosTextReader must outlive this object and the views it hands out.
  const DosTextReader& lines_;
  bool failed_ = false;
  DropFileError error_;
};

// DOOR.SYS line 1 and DORINFO<n>.DEF line 4, read as RemoteAccess's DORINFO1.DEF is.
int ComPortLine(LineReader& r, int line) {
  // Start rather than Text: the port is at the line's start, so a line over the length limit is
  // still accepted.
  const std::string_view t = r.Start(line, "COM port");
  if (!r.Ok()) return 0;
  const std::optional<std::uint8_t> port = ComPortOfLine(t);
  if (!port) r.Fail(line, "COM port is not COMn: " + QuoteBytes(t));
  // 0 stands for a local call and also for a failed line; only the reader's Ok tells them apart.
  return port.value_or(0);
}

void NeedSomeName(LineReader& r, const HostCall& c, int realLine, int aliasLine) {
  if (r.Ok() && c.RealName.empty() && c.Alias.empty())
    r.Fail(realLine, "no caller name (line " + std::to_string(realLine) +
                         (aliasLine ? " nor " + std::to_string(aliasLine) : std::string()) + ")");
}

// The record must fit a signed 16-bit field: 32767 is kept, while -1 and 32768 give no record
// rather than an error.
std::optional<std::int16_t> UserRecordOf(long n) {
  if (n < 0 || n > std::numeric_limits<std::int16_t>::max()) return std::nullopt;
  return static_cast<std::int16_t>(n);
}

constexpr long kMaxWord = 65535;

// DOOR32.SYS: 11 lines.
void ReadDoor32(LineReader& r, HostCall& c) {
  // Number has already limited the value to 0 to 2, so default is reached by 2 alone.
  switch (r.Number(1, "comm type", 0, 2)) {
    case 0: c.Comm = HostComm::Local; break;
    case 1: c.Comm = HostComm::Serial; break;
    default: c.Comm = HostComm::Socket; break;
  }
  c.Handle = r.Number(2, "comm handle", -1, std::numeric_limits<int>::max());
  c.Baud = static_cast<std::uint32_t>(r.Number(3, "baud rate", 0, 0x7FFFFFFF));
  // The name is not kept; the read only makes a missing or overlong line an error.
  r.Text(4, "BBS name");
  c.UserRecord = UserRecordOf(r.Number(5, "user record number", -1, kMaxLong));
  c.RealName = r.Name(6, "real name");
  c.Alias = r.Name(7, "alias");
  c.Security = static_cast<std::uint16_t>(r.Number(8, "security level", 0, kMaxWord));
  c.MinutesLeft = r.Minutes(9);
  static constexpr std::array kEmulation{HostTerminal::Ascii, HostTerminal::Ansi, HostTerminal::Avatar,
                                         HostTerminal::Ansi /* RIP terminals take ANSI */,
                                         HostTerminal::AnsiAvatar /* max graphics */};
  // Number returns 0 to 4, and 0 after any failure, so the index stays inside the five entries.
  // Changing the limits means changing the array too.
  c.Terminal = kEmulation[static_cast<std::size_t>(r.Number(10, "emulation", 0, 4))];
  c.Node = static_cast<std::uint8_t>(r.Number(11, "node number", 0, 255));
  NeedSomeName(r, c, 6, 7);
}

// DOOR.SYS: at least the first 20 lines; 21 (page length), 26 (user record) and 36 (alias)
// when the host wrote the longer forms.
void ReadDoorSys(LineReader& r, HostCall& c) {
  c.ComPort = ComPortLine(r, 1);
  c.Comm = c.ComPort == 0 ? HostComm::Local : HostComm::Serial;
  c.Baud = static_cast<std::uint32_t>(r.Number(2, "baud rate", 0, 0x7FFFFFFF));
  c.Node = static_cast<std::uint8_t>(r.Number(4, "node number", 0, 255));
  c.RealName = r.Name(10, "user name");
  c.Location = std::string(r.Text(11, "calling from"));
  c.Security = static_cast<std::uint16_t>(r.Number(15, "security level", 0, kMaxWord));
  c.MinutesLeft = r.Minutes(19);
  const std::string_view graphics = r.Text(20, "graphics mode");
  // After an earlier failure graphics is empty, so there is nothing left to judge below.
  if (!r.Ok()) return;
  if (EqualsIgnoringCase(graphics, "GR") || EqualsIgnoringCase(graphics, "RIP"))
    c.Terminal = HostTerminal::Ansi;
  else if (EqualsIgnoringCase(graphics, "NG") || EqualsIgnoringCase(graphics, "7E"))
    c.Terminal = HostTerminal::Ascii;
  else
    r.Fail(20, "graphics mode is not GR, NG, 7E or RIP: " + QuoteBytes(graphics));
  if (r.Has(21)) c.ScreenLength = static_cast<std::uint16_t>(r.Number(21, "page length", 0, 255));
  if (r.Has(26)) c.UserRecord = UserRecordOf(r.Number(26, "user record number", -1, kMaxLong));
  if (r.Has(36)) c.Alias = r.Name(36, "alias");
  NeedSomeName(r, c, 10, 0);
}

// DORINFO<n>.DEF: 13 lines, of which the 13th (-1) is not always written.
void ReadDorInfo(LineReader& r, HostCall& c) {
  r.Text(1, "BBS name");
  c.ComPort = ComPortLine(r, 4);
  c.Comm = c.ComPort == 0 ? HostComm::Local : HostComm::Serial;
  // "38400 BAUD,N,8,1": the speed is the first word.
  const std::string_view settings = r.Text(5, "baud rate");
  if (r.Ok()) {
    // For "38400 BAUD,N,8,1" the first blank is at index 5, giving "38400"; with no blank,
    // find_first_of returns npos and the whole line is taken.
    const std::string_view first = settings.substr(0, settings.find_first_of(" \t"));
    const std::optional<long> baud = ParseLong(first);
    // A speed above 0x7FFFFFFF is lowered to that limit here, where the other two formats report
    // it as an error.
    if (!baud || *baud < 0)
      r.Fail(5, "baud rate is not a number: " + QuoteBytes(settings));
    else
      c.Baud = static_cast<std::uint32_t>(std::min<long>(*baud, 0x7FFFFFFF));
  }
  const std::string_view first = r.Text(7, "caller's first name");
  const std::string_view last = r.Text(8, "caller's last name");
  if (r.Ok()) {
    // The joining space counts towards the 35 characters: names of 17 and 17 letters just fit, 17
    // and 18 do not.
    const std::string name = last.empty() ? std::string(first) : std::string(first) + " " + std::string(last);
    if (name.size() > kNameLength)
      r.Fail(7, "caller's name is longer than " + std::to_string(kNameLength) + " characters");
    r.CheckPrintable(7, "caller's name", name);
    if (r.Ok()) c.RealName = name;
  }
  c.Location = std::string(r.Text(9, "caller's city"));
  // 0 plain; 1 ANSI as most hosts write it, 2 ANSI as the oldest hosts did.
  c.Terminal = r.Number(10, "graphics", 0, 2) == 0 ? HostTerminal::Ascii : HostTerminal::Ansi;
  c.Security = static_cast<std::uint16_t>(r.Number(11, "security level", 0, kMaxWord));
  c.MinutesLeft = r.Minutes(12);
  NeedSomeName(r, c, 7, 0);
}

}  // namespace

std::optional<DropFileKind> DropFileKindOf(std::string_view fileName) {
  const std::size_t slash = fileName.find_last_of("/\\");
  if (slash != std::string_view::npos) fileName.remove_prefix(slash + 1);
  if (EqualsIgnoringCase(fileName, "DOOR32.SYS")) return DropFileKind::Door32Sys;
  if (EqualsIgnoringCase(fileName, "DOOR.SYS")) return DropFileKind::DoorSys;
  // "DORINFO" and ".DEF" take 11 characters, so more than 11 leaves at least one for n:
  // "DORINFO12.DEF" has 13, and substr(7, 2) gives "12".
  if (StartsWithIgnoringCase(fileName, "DORINFO") && fileName.size() > 11 &&
      EqualsIgnoringCase(fileName.substr(fileName.size() - 4), ".DEF")) {
    const std::string_view n = fileName.substr(7, fileName.size() - 11);
    for (char ch : n)
      if (!IsAlnum(ch)) return std::nullopt;
    return DropFileKind::DorInfoDef;
  }
  return std::nullopt;
}

std::string_view DropFileKindName(DropFileKind kind) {
  for (const KindName& k : kKindNames)
    if (k.Kind == kind) return k.Name;
  // Reached only for a value outside the enum, since the table names all three kinds.
  return {};
}

DropFileResult ReadDropFile(DropFileKind kind, std::span<const std::uint8_t> bytes) {
  // The same constant appears in the message of LineReader::Text, so the limit reported is the one
  // the lines were cut at.
  DosTextReader lines(kDropLineLimit);
  lines.Feed(bytes);
  LineReader r(lines);
  HostCall call;
  call.Kind = kind;
  if (r.Ok()) {
    switch (kind) {
      case DropFileKind::Door32Sys: ReadDoor32(r, call); break;
      case DropFileKind::DoorSys: ReadDoorSys(r, call); break;
      case DropFileKind::DorInfoDef: ReadDorInfo(r, call); break;
    }
  }
  DropFileResult result;
  if (r.Ok())
    result.Call = std::move(call);
  else
    result.Error = r.Error();
  return result;
}

}  // namespace quiv
