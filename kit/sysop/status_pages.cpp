/*
 * Composes the two text rows of a status page as fixed-column layouts, without touching the
 * screen. BuildStatusLines picks the page, lets its helper turn record fields into text, and cuts
 * both rows to the screen width. The helpers mostly append from left to right: Fill pads up to the
 * column where the next field starts, and Cut first shortens text that could run into it. The
 * moment of the draw is passed in, so clock, age and paging mark agree within one draw. Some
 * columns on pages 1 and 4 are also overwritten in place by DrawLiveFields and must move together
 * with it.
 */
#include "kit/sysop/status_pages.h"

#include <array>
#include <string_view>

#include "kit/bbsfiles/call_slices.h"
#include "kit/bbsfiles/language_layout.h"
#include "kit/res/formatting.h"
#include "kit/res/res_slices.h"
#include "kit/sysop/paging.h"
#include "kit/sysop/status_bar.h"
#include "kit/util/strings.h"

namespace quiv {
namespace {

// The fixed captions of pages 6 and 7 are kept scrambled in the program file and unscrambled
// only for display, so they do not stand in the binary as plain strings.
template <std::size_t N>
struct ScrambledText {
  std::array<std::uint8_t, N - 1> Bytes{};
  // Runs at compile time, so only the scrambled bytes are needed at run time. The loop stops
  // before the literal's closing zero, which Bytes has no room for.
  consteval explicit ScrambledText(const char (&plain)[N]) {
    for (std::size_t i = 0; i + 1 < N; ++i)
      Bytes[i] = static_cast<std::uint8_t>(static_cast<std::uint8_t>(plain[i]) ^ Key(i));
  }
  // The key depends on the position and wraps within a byte: index 3 gives 252, index 4 gives 281
  // - 256 = 25. XOR with the same key twice restores the character, so the constructor and Text
  // must share this function.
  static constexpr std::uint8_t Key(std::size_t i) { return static_cast<std::uint8_t>(0xA5 + 29 * i); }
  std::string Text() const {
    std::string out(Bytes.size(), ' ');
    for (std::size_t i = 0; i < Bytes.size(); ++i) out[i] = static_cast<char>(Bytes[i] ^ Key(i));
    return out;
  }
};

constexpr ScrambledText kCredit1("velto - a door for RemoteAccess, on the QUIV door kit");
constexpr ScrambledText kCredit2("QUIV door kit 3.0 for Linux");
constexpr ScrambledText kNoEmsi("No EMSI session on this call.");
constexpr ScrambledText kEmsiSoftware("EMSI software: ");
constexpr ScrambledText kEmsiVersion("Version: ");

// "fill to n": spaces up to n characters; a longer text stays as it is.
std::string Fill(std::string text, int n) { return PadRightSpaces(text, n); }
// Only shortens, as Fill only lengthens; a field of fixed width needs both.
std::string Cut(std::string text, std::size_t n) {
  if (text.size() > n) text.resize(n);
  return text;
}
std::string Num(std::int32_t v) { return IntToStr(v); }

// Half the length is rounded down: a text of 27 characters gets 40 - 13 = 27 spaces before it.
std::string Centred(const std::string& text) {
  return Replicate(' ', 40 - static_cast<int>(text.size() / 2)) + text;
}

StatusLines Page1(const CallPaths& paths, const CallMode& mode, const CallRecords& records,
                  const platform::DateTime& now) {
  const auto& x = records.ExitInfo.Bytes;
  std::string a = GetPString(x, exitinfo::UserName) + " of " + GetPString(x, exitinfo::Location) +
                  " at " + Num(GetWord(x, exitinfo::BaudRate));
  if (GetBool(x, exitinfo::ErrorFreeConnect)) {
    // Exactly one slash parts the speed from the connect text, whether or not that text brings its
    // own: "ARQ" and "/ARQ" both give "9600/ARQ".
    const std::string ec = GetPString(records.ModemConfig.Bytes, modem::ConnectText);
    if (ec.empty() || ec[0] != '/') a += '/';
    a += ec;
  }
  a += " bps";
  // The cut to 50 leaves room for a space and the six characters of the mark, ending at 57. The
  // next line cuts at 57, so a long name or location cannot damage the mark.
  if (GetBool(x, exitinfo::EmsiSession)) a = Fill(Cut(a, 50), 51) + "[EMSI]";
  a = Fill(Cut(a, 57), 58) + "[PAGE " + (PagingAllowedAt(paths, records, now) ? "ON" : "OFF") + "]";
  a = Fill(a, 69) + "[Line:" + PadLeftSpaces(Num(mode.NodeNumber), 2) + "]";

  // A 16-bit security level has at most five digits, so the minutes start at column 23, where
  // DrawLiveFields rewrites them.
  std::string b = "Security: " + Fill(Num(GetWord(x, exitinfo::Security)), 5) + " Time: " +
                  Num(GetWord(x, exitinfo::TimeLimit)) + " mins ";
  if (GetBool(x, exitinfo::SysopNext)) b = Fill(b, 38) + "[SN]";
  // RIP takes the place of the ANSI and AVATAR marks. The marks end by column 55, which leaves
  // columns 57 to 68 free for the chat marker.
  if (GetBool(x, exitinfo::RipMode)) {
    b = Fill(b, 43) + "[RIP]";
  } else {
    if (mode.Terminal.Ansi) b = Fill(b, 43) + "[ANSI]";
    if (mode.Terminal.Avatar) b = Fill(b, 50) + "[AVT]";
  }
  b = Fill(b, 69) + "[F9]=Help";
  return {a, b};
}

StatusLines Page2(const CallRecords& records, const LanguageSlice& language, const platform::DateTime& now) {
  const auto& x = records.ExitInfo.Bytes;
  // The phone field is at least 22 and at most 29 characters wide, so a number of up to 14 digits
  // keeps the next caption at column 23 and a longer one pushes it right, to column 30 at most.
  std::string a = Cut(Fill("Voice#: " + GetPString(x, exitinfo::VoicePhone), 22), 29) +
                  "Last Call    : " + GetPString(x, exitinfo::LastTime) + " on " +
                  FormatDate(language, records, GetPString(x, exitinfo::LastDate), 4) + "  First Call : " +
                  FormatDate(language, records, GetPString(x, exitinfo::FirstDate), 4);
  std::string b = Cut(Fill("Data #: " + GetPString(x, exitinfo::DataPhone), 22), 29) +
                  "Times Called : " + Num(GetLongInt(x, exitinfo::NoCalls));
  b = Fill(b, 47) + "Age : " + Num(CallerAgeOn(GetPString(x, exitinfo::BirthDate), now));
  b = Fill(b, 58) + "Birthdate : " + FormatDate(language, records, GetPString(x, exitinfo::BirthDate), 4);
  return {a, b};
}

StatusLines Page3(const CallRecords& records) {
  const auto& x = records.ExitInfo.Bytes;
  std::string a = Fill("UpLoads: " + Num(GetLongInt(x, exitinfo::UploadsK)) + "k, " +
                           Num(GetLongInt(x, exitinfo::Uploads)) + " files",
                       32) +
                  "Downloads: " + Num(GetLongInt(x, exitinfo::DownloadsK)) + "k, " +
                  Num(GetLongInt(x, exitinfo::Downloads)) + " files";
  std::string b = "Flags: ";
  static constexpr std::array<std::string_view, 4> kSets{"(A):", "  (B):", "  (C):", "  (D):"};
  // The four flag sets are consecutive bytes, so the captions must stay in that order: index 2
  // reads Offset + 2 for set C.
  for (std::size_t i = 0; i < kSets.size(); ++i)
    b += std::string(kSets[i]) + FlagString(x[exitinfo::Flags.Offset + i]);
  return {a, b};
}

StatusLines Page4(const CallRecords& records, const platform::DateTime& now) {
  const auto& x = records.ExitInfo.Bytes;
  const std::string hhmm = PadLeft(Num(now.Hour), 2, '0') + ":" + PadLeft(Num(now.Minute), 2, '0');
  // Filling to 67 puts the clock at column 68, the place DrawLiveFields overwrites later.
  std::string a = Fill("Last Caller: " + GetPString(x, exitinfo::LastCaller) +
                           "    Total System Calls : " + Num(GetLongInt(x, exitinfo::TotalCalls)),
                       67) +
                  "[Time:" + hhmm + "]";
  // Only status 1 shows the event's time and error level; any other value reads as no event.
  std::string b = GetByte(x, exitinfo::EventStatus) == 1
                      ? "Next Event: " + GetPString(x, exitinfo::EventTime) + ", errlvl: " +
                            Num(GetByte(x, exitinfo::EventErrorLevel))
                      : std::string("Next Event: none, errlvl: 0");
  const std::string comment = Trim(GetPString(x, exitinfo::Comment));
  if (!comment.empty()) b += ", Com: " + comment;
  return {a, b};
}

StatusLines Page5(const CallRecords& records) {
  const auto& x = records.ExitInfo.Bytes;
  const std::string language = GetPString(records.LanguageRec.Bytes, language::Name);
  std::string a = Fill("Msgs posted    : " + Num(GetWord(x, exitinfo::MsgsPosted)), 29) +
                  "Highread : " + Num(GetLongInt(x, exitinfo::LastRead));
  // Right-aligns the language name to end at column 65: a name of 7 characters starts after 58. A
  // longer left part pushes it further right.
  a = Fill(a, 65 - static_cast<int>(language.size())) + language;
  a = Fill(a, 67) + "Group : " + Num(GetWord(x, exitinfo::Group));
  std::string b = Fill("Netmail credit : " + Num(GetLongInt(x, exitinfo::Credit)), 29) +
                  "Handle   : " + GetPString(x, exitinfo::Handle);
  return {a, b};
}

StatusLines Page7(const CallRecords& records) {
  const auto& x = records.ExitInfo.Bytes;
  StatusLines l{kNoEmsi.Text(), {}};
  if (!GetBool(x, exitinfo::EmsiSession)) return l;
  const std::string software = GetPString(x, exitinfo::EmsiSoftware);
  l.Line1 = kEmsiSoftware.Text() + software;
  // The software's last word (usually its version) goes to the second line.
  if (software.find(' ') != std::string::npos) {
    const std::size_t cut = l.Line1.rfind(' ') + 1;
    l.Line2 = l.Line1.substr(cut);
    l.Line1.resize(cut);
  }
  // The caption goes in front only after the split has filled Line2; with a one-word name it
  // stands without a version.
  l.Line2 = kEmsiVersion.Text() + l.Line2;
  const std::string requests = GetPString(x, exitinfo::EmsiRequests);
  // Right-aligns the requests to end at column 79: ten characters start after 69.
  l.Line2 = Fill(l.Line2, 79 - static_cast<int>(requests.size())) + requests;
  return l;
}

}  // namespace

StatusLines BuildStatusLines(const CallPaths& paths, const CallMode& mode, const CallRecords& records,
                             const LanguageSlice& language, int page, const platform::DateTime& now) {
  StatusLines l;
  switch (page) {
    case 1: l = Page1(paths, mode, records, now); break;
    case 2: l = Page2(records, language, now); break;
    case 3: l = Page3(records); break;
    case 4: l = Page4(records, now); break;
    case 5: l = Page5(records); break;
    case 6: l = {Centred(kCredit1.Text()), Centred(kCredit2.Text())}; break;
    case 7: l = Page7(records); break;
    case 9:
      // In the PC character set, 0x18 and 0x19 show as the up and down arrows.
      l = {"ALT: [C]hat [E]dit [J]Dos shell [H]angup [L]ockOut [N]extOn [Q]uit to BBS",
           "     [S]ecurity [O]verride Paging  \x18-Inc Time \x19-Dec Time  [F1]-[F7]=Extra Stats"};
      break;
    default: break;  // 8 and 10 are empty
  }
  // Fill never shortens, so long record fields can push a row past the screen width; this final
  // cut keeps the limit for all pages.
  l.Line1 = Cut(l.Line1, 80);
  l.Line2 = Cut(l.Line2, 80);
  return l;
}

}  // namespace quiv
