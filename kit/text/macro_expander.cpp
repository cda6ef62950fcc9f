#include "kit/text/macro_expander.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

#include "base/cp437_case.h"
#include "kit/bbsfiles/language_layout.h"
#include "kit/text/backtick_filter.h"
#include "kit/util/strings.h"

namespace quiv {
namespace {

constexpr char kCtrlA = '\x01';
constexpr char kCtrlF = '\x06';
constexpr char kCtrlG = '\x07';
constexpr char kCtrlK = '\x0B';
constexpr char kCtrlW = '\x17';
constexpr char kCtrlX = '\x18';
constexpr char kCtrlZ = '\x1A';
constexpr char kBar = '|';
// First character of an open buffer: it makes the buffer non-empty, which is what "collecting"
// means here, before any of the argument has come. It counts towards the capacity, and Rest drops
// it.
constexpr char kMarker = 'x';

constexpr std::uint16_t kPromptOn = 117;
constexpr std::uint16_t kPromptOff = 118;
// The weekday number is added to this: 0 gives prompt 251 and 3 gives 254, so the day names must
// stay in consecutive prompts.
constexpr std::uint16_t kPromptSunday = 251;
constexpr std::uint16_t kPromptDateFormatBase = 476;
constexpr std::uint16_t kPromptNobody = 489;
constexpr std::uint16_t kPromptSexBase = 651;

// Macros whose value is an EXITINFO field as it stands: strings as stored, numbers through
// IntToStr (so a negative one reads "0").
struct FieldMacro {
  char Key;
  const Field* Source;
};
// "ON " or "OFF" by one bit of a flag byte.
struct BitMacro {
  char Key;
  const Field* Source;
  std::uint8_t Bit;
};
// A date field in the caller's layout.
struct DateMacro {
  char Key;
  const Field* Source;
};

// CallerMacro searches the tables before its switch, so a key here hides a case with the same
// character. Letters must be capitals, since MacroStage upper-cases the key before the lookup.
constexpr std::array kCallerFields{
    FieldMacro{'A', &exitinfo::UserName},     FieldMacro{'B', &exitinfo::Location},
    FieldMacro{'D', &exitinfo::DataPhone},    FieldMacro{'E', &exitinfo::VoicePhone},
    FieldMacro{'G', &exitinfo::LastTime},     FieldMacro{'L', &exitinfo::Credit},
    FieldMacro{'M', &exitinfo::MsgsPosted},   FieldMacro{'N', &exitinfo::LastRead},
    FieldMacro{'O', &exitinfo::Security},     FieldMacro{'P', &exitinfo::NoCalls},
    FieldMacro{'Q', &exitinfo::Uploads},      FieldMacro{'R', &exitinfo::UploadsK},
    FieldMacro{'S', &exitinfo::Downloads},    FieldMacro{'T', &exitinfo::DownloadsK},
    FieldMacro{'U', &exitinfo::Elapsed},      FieldMacro{'V', &exitinfo::ScreenLength},
    FieldMacro{'3', &exitinfo::Handle},       FieldMacro{'[', &exitinfo::DownloadLimit},
    FieldMacro{']', &exitinfo::Comment},      FieldMacro{'$', &exitinfo::Address1},
    FieldMacro{'%', &exitinfo::Address2},     FieldMacro{'&', &exitinfo::Address3},
    FieldMacro{'*', &exitinfo::FileGroup},    FieldMacro{'+', &exitinfo::MsgGroup},
};

constexpr std::array kCallerBits{
    BitMacro{'X', &exitinfo::Attribute, 3},  BitMacro{'Y', &exitinfo::Attribute, 2},
    BitMacro{'Z', &exitinfo::Attribute, 1},  BitMacro{'0', &exitinfo::Attribute, 6},
    BitMacro{'1', &exitinfo::Attribute, 7},  BitMacro{'2', &exitinfo::Attribute2, 0},
    BitMacro{'8', &exitinfo::Attribute2, 1}, BitMacro{';', &exitinfo::Attribute2, 2},
    BitMacro{'(', &exitinfo::Attribute2, 7},
};

constexpr std::array kCallerDates{
    DateMacro{'F', &exitinfo::LastDate},  DateMacro{'4', &exitinfo::FirstDate},
    DateMacro{'5', &exitinfo::BirthDate}, DateMacro{'6', &exitinfo::SubDate},
};

constexpr std::array kSystemFields{
    FieldMacro{'1', &exitinfo::MsgArea},     FieldMacro{'2', &exitinfo::FileArea},
    FieldMacro{'A', &exitinfo::TotalCalls},  FieldMacro{'B', &exitinfo::LastCaller},
    FieldMacro{'F', &exitinfo::NumberPages}, FieldMacro{'M', &exitinfo::Elapsed},
    FieldMacro{'O', &exitinfo::TimeLimit},   FieldMacro{'R', &exitinfo::BaudRate},
    FieldMacro{'V', &exitinfo::EventTime},
};

// Returns a pointer into the table itself, null when no entry matches, so the table must outlive
// the result.
template <typename Table>
auto FindMacro(const Table& table, char key) -> const typename Table::value_type* {
  const auto it = std::ranges::find(table, key, &Table::value_type::Key);
  return it == table.end() ? nullptr : &*it;
}

template <typename Table>
consteval bool KeysAreUnique(const Table& table) {
  for (std::size_t i = 0; i < table.size(); ++i)
    for (std::size_t j = i + 1; j < table.size(); ++j)
      if (table[i].Key == table[j].Key) return false;
  return true;
}
// FindMacro takes the first match, so a repeated key would leave the later entry unreachable; this
// stops the build instead. A key shared by two tables, or by a table and a switch, is not
// detected.
static_assert(KeysAreUnique(kCallerFields) && KeysAreUnique(kCallerBits) &&
              KeysAreUnique(kCallerDates) && KeysAreUnique(kSystemFields));

std::string FieldText(std::span<const std::uint8_t> img, const Field& f) {
  switch (f.Type) {
    case FieldType::PString: return GetPString(img, f);
    case FieldType::Word: return IntToStr(GetWord(img, f));
    case FieldType::Integer: return IntToStr(GetInteger(img, f));
    case FieldType::LongInt: return IntToStr(GetLongInt(img, f));
    case FieldType::Byte:
    case FieldType::Bool: return IntToStr(GetByte(img, f));
    case FieldType::Bytes: break;
  }
  return {};
}

// A prompt as a macro's value. Coloured prompts start with a backtick colour code; this
// stage's result is not filtered again, so the code is carried out here rather than sent
// to the caller as text.
std::string PromptText(const MacroSlice& s, std::uint16_t number, TextSink& sink) {
  const std::string prompt = sink.Prompt(number);
  if (!s.BacktickCodesOn) return prompt;
  return RunBacktickCodes(s.Backticks, prompt, sink);
}

std::string OnOff(const MacroSlice& s, bool on, TextSink& sink) {
  return PromptText(s, on ? kPromptOn : kPromptOff, sink);
}

// Downloads per upload. Worked in 64 bits: the BBS's counters are arbitrary, and an upload
// count of -1 would divide by zero, one of 2^31 - 1 overflow.
std::string Ratio(std::int32_t downloads, std::int32_t uploads) {
  // One is added so that a caller without uploads divides by 1: 10 downloads and 4 uploads give 10
  // / 5 = 2, while 10 and 0 give 10.
  std::int64_t divisor = std::int64_t{uploads} + 1;
  if (divisor == 0) divisor = 1;
  const std::int64_t q = std::int64_t{downloads} / divisor;
  return IntToStr(static_cast<std::int32_t>(
      std::clamp<std::int64_t>(q, 0, std::numeric_limits<std::int32_t>::max())));
}

std::string WeekdayName(const MacroSlice& s, TextSink& sink) {
  return PromptText(s, static_cast<std::uint16_t>(kPromptSunday + sink.DayOfWeek()), sink);
}

// Appends to a collecting buffer; a character past its capacity is lost.
void Collect(std::string& buffer, std::size_t capacity, char ch) {
  if (buffer.size() < capacity) buffer += ch;
}

std::string Rest(const std::string& buffer) { return buffer.substr(1); }

// A buffer a bar ends: ch collected, or at the bar its text, the buffer emptied.
std::optional<std::string> CollectToBar(std::string& buffer, std::size_t capacity, char ch) {
  if (ch != kBar) {
    Collect(buffer, capacity, ch);
    return std::nullopt;
  }
  std::string text = Rest(buffer);
  buffer.clear();
  return text;
}

}  // namespace

std::string CallerMacro(const MacroSlice& s, char ch, TextSink& sink) {
  const auto img = s.ExitInfo.Span();
  if (const auto* m = FindMacro(kCallerFields, ch)) return FieldText(img, *m->Source);
  if (const auto* m = FindMacro(kCallerBits, ch)) return OnOff(s, (GetByte(img, *m->Source) >> m->Bit) & 1, sink);
  if (const auto* m = FindMacro(kCallerDates, ch)) return sink.FormatDate(GetPString(img, *m->Source), 0);
  switch (ch) {
    case 'C':  // the caller's location of origin is not recorded
      return "Unknown";
    case 'H':  // flag sets A to D
    case 'I':
    case 'J':
    case 'K':
      return sink.FlagString(img[exitinfo::Flags.Offset + (ch - 'H')]);
    case 'W': {  // first name
      const std::string name = GetPString(img, exitinfo::UserName);
      return name.substr(0, name.find(' '));
    }
    case '<':  // the name of the caller's date layout
      return PromptText(s, static_cast<std::uint16_t>(kPromptDateFormatBase + GetByte(img, exitinfo::DateFormat)),
                        sink);
    case '=':
      return OnOff(s, !GetPString(img, exitinfo::ForwardTo).empty(), sink);
    case '>': {
      std::string to = GetPString(img, exitinfo::ForwardTo);
      return to.empty() ? PromptText(s, kPromptNobody, sink) : to;
    }
    case '?':
      return Ratio(GetLongInt(img, exitinfo::Downloads), GetLongInt(img, exitinfo::Uploads));
    case '@':
      return Ratio(GetLongInt(img, exitinfo::DownloadsK), GetLongInt(img, exitinfo::UploadsK));
    case '\\':  // the caller's language
      return GetPString(s.LanguageRec.Span(), language::Name);
    case '\'':
      return PromptText(s, static_cast<std::uint16_t>(kPromptSexBase + GetByte(img, exitinfo::Sex)), sink);
    case '!':
      return std::string(1, static_cast<char>(GetByte(img, exitinfo::DefaultProtocol)));
    case '#':
      return sink.GroupName(GroupKind::File, GetWord(img, exitinfo::FileGroup));
    case ')':
      return sink.GroupName(GroupKind::Message, GetWord(img, exitinfo::MsgGroup));
    default:
      return {};
  }
}

std::string SystemMacro(const MacroSlice& s, char ch, TextSink& sink) {
  const auto img = s.ExitInfo.Span();
  if (const auto* m = FindMacro(kSystemFields, ch)) return FieldText(img, *m->Source);
  switch (ch) {
    case 'C': {
      const auto totals = sink.MessageTotals();
      return totals ? IntToStr(totals->Total) : "0";
    }
    case 'D': {
      const auto totals = sink.MessageTotals();
      return totals ? IntToStr(totals->Low) : "0";
    }
    case 'E': {
      const auto totals = sink.MessageTotals();
      return totals ? IntToStr(totals->High) : "0";
    }
    case 'G':
      return WeekdayName(s, sink);
    case 'H': {
      const auto users = sink.UserCount();
      return users
                 ? IntToStr(static_cast<std::int32_t>(std::min<long>(*users, std::numeric_limits<std::int32_t>::max())))
                 : "0";
    }
    case 'I':
      return sink.TimeNow();
    case 'J':
      return sink.FormatDate(sink.DateNow(), 0);
    case 'N':
    case 'P':
      return "00";
    case 'S':
      return WeekdayName(s, sink).substr(0, 3);  // of the visible name
    case 'W':
      return PadLeft(IntToStr(s.NodeNumber), 2, '0');
    case 'X':  // hang up
      if (!s.LocalMode) sink.HangUp();
      return {};
    case '[':
      s.ColourBuffer = std::string(1, kMarker);
      return {};
    case '\\':
      sink.ClearEol();
      return {};
    case ']':
      s.PromptBuffer = std::string(1, kMarker);
      return {};
    case '!':
      s.FileNameBuffer = std::string(1, kMarker);
      return {};
    default:
      return {};
  }
}

std::string MacroStage(const MacroSlice& s, std::uint8_t byte, TextSink& sink) {
  const char ch = static_cast<char>(byte);
  if (!s.TextMacrosOn) return std::string(1, ch);

  // While a buffer collects, every character is its text, control characters included.
  if (!s.FileNameBuffer.empty()) {
    // Emptied first: the nested display writes through this same stage.
    if (const std::optional<std::string> name = CollectToBar(s.FileNameBuffer, kFileNameBufferSize, ch)) {
      if (!s.DisplayActive)
        sink.ShowFile(*name, s.MacroDisplayKeys, s.MacroDisplayPaging ? 1 : 0);
      else
        sink.ShowFile(*name, {}, s.DisplayPaging);
    }
    return {};
  }
  if (!s.CommandBuffer.empty()) {
    // Emptied before the command runs, so that text written meanwhile (the shell messages)
    // is shown rather than collected into a buffer about to be thrown away.
    if (const std::optional<std::string> command = CollectToBar(s.CommandBuffer, kCommandBufferSize, ch))
      sink.RunMacroCommand(*command);
    return {};
  }
  if (!s.ColourBuffer.empty()) {
    Collect(s.ColourBuffer, kColourBufferSize, Cp437Upper(ch));
    if (s.ColourBuffer.size() == kColourBufferSize) {
      s.CurrentAttr = HexToByte(Rest(s.ColourBuffer));
      s.ColourBuffer.clear();
      sink.SendAttribute();
    }
    return {};
  }
  if (!s.PromptBuffer.empty()) {
    Collect(s.PromptBuffer, kPromptBufferSize, Cp437Upper(ch));
    if (s.PromptBuffer.size() < kPromptBufferSize) return {};
    const auto number = static_cast<std::uint16_t>(StrToInt(Rest(s.PromptBuffer)));
    s.PromptBuffer.clear();
    return PromptText(s, number, sink);
  }
  if (s.CtrlKPending) {
    s.CtrlKPending = false;
    return SystemMacro(s, Cp437Upper(ch), sink);
  }
  if (s.CtrlFPending) {
    s.CtrlFPending = false;
    return CallerMacro(s, Cp437Upper(ch), sink);
  }
  switch (ch) {
    case kCtrlA:  // wait for Enter
      sink.WaitForEnter();
      return {};
    case kCtrlF:
      s.CtrlFPending = true;
      return {};
    case kCtrlG:  // the caller's bell; the sysop's screen stays silent
      sink.RingBell();
      return {};
    case kCtrlK:
      s.CtrlKPending = true;
      return {};
    case kCtrlW:  // one second
      sink.PauseOneSecond();
      return {};
    case kCtrlX:  // only where the BBS allows callers' commands
      if (GetByte(s.Config.Span(), config::AllowCtrlX) != 0) s.CommandBuffer = std::string(1, kMarker);
      return {};
    case kCtrlZ:
      return {};
    default:
      return std::string(1, ch);
  }
}

}  // namespace quiv
