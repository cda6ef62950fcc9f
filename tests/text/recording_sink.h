// A TextSink that records each effect as one short line and answers the data questions from
// its own fields; the parts the filter stages work on, and nothing else of the door; and a
// helper that runs text through the filter chain over them.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "kit/bbsfiles/call_slices.h"
#include "kit/text/filter.h"
#include "kit/text/text_sink.h"
#include "kit/text/text_slices.h"
#include "kit/util/strings.h"

namespace quiv::testing {

// Calls with an effect append to Log in the order they arrive, so a test can compare the whole
// sequence. Questions such as CursorColumn or Prompt are answered without a log line, so asking
// more often does not change what a test sees.
class RecordingSink : public TextSink {
 public:
  std::vector<std::string> Log;
  int Column = 10;
  int Row = 5;
  int Weekday = 3;  // Wednesday
  // Holds just the numbers listed. The day names start at 251 with Sunday, so 251 plus the default
  // Weekday of 3 gives 254, Wednesday; a test that changes Weekday within 0 to 6 still finds a
  // name.
  std::map<std::uint16_t, std::string> Prompts{
      {68, "YN= Continue? [Yes/no/=]"}, {117, "ON "},     {118, "OFF"},     {251, "Sunday"},
      {252, "Monday"},  {253, "Tuesday"}, {254, "Wednesday"}, {255, "Thursday"}, {256, "Friday"},
      {257, "Saturday"}, {477, "DD-MM-YY"}, {478, "MM-DD-YY"}, {479, "YY-MM-DD"}, {480, "DD-Mmm-YY"},
      {489, "Nobody"},  {651, "Unknown"}, {652, "Male"},     {653, "Female"},
  };
  // Empty until a test fills it, so MessageTotals at first reports that there are no figures,
  // which differs from figures of zero. Users works the same way.
  std::optional<MsgInfoTotals> Totals;
  std::optional<long> Users;
  std::map<std::uint16_t, std::string> FileGroups;
  std::map<std::uint16_t, std::string> MsgGroups;

  void SendAttribute() override { Log.push_back("send-attr"); }
  void SetTextColour(std::uint8_t c) override { Log.push_back("colour " + IntToStr(c)); }
  void SetTextBackground(std::uint8_t c) override { Log.push_back("background " + IntToStr(c)); }
  void SetHighVideo() override { Log.push_back("high"); }
  void SetLowVideo() override { Log.push_back("low"); }
  void MoveCursor(std::uint8_t column, std::uint8_t row) override {
    Log.push_back("goto " + IntToStr(column) + "," + IntToStr(row));
  }
  void ClearEol() override { Log.push_back("eol"); }
  void ClearScreen() override { Log.push_back("cls"); }
  // The character is logged by its code, not as itself: code 65 three times becomes "repeat 65x3".
  // Control and high characters stay readable that way.
  void RepeatChar(std::uint8_t ch, std::uint8_t count) override {
    Log.push_back("repeat " + IntToStr(ch) + "x" + IntToStr(count));
  }
  int CursorColumn() override { return Column; }
  int CursorRow() override { return Row; }

  void WaitForEnter() override { Log.push_back("wait-enter"); }
  void RingBell() override { Log.push_back("bell"); }
  void PauseOneSecond() override { Log.push_back("pause"); }
  void HangUp() override { Log.push_back("hangup"); }
  void ShowFile(std::string_view name, std::string_view keys, std::uint8_t paging) override {
    Log.push_back("show " + std::string(name) + " keys=" + std::string(keys) +
                  " paging=" + IntToStr(paging));
  }
  void RunMacroCommand(std::string_view command) override {
    Log.push_back("command " + std::string(command));
  }

  // A number missing from Prompts gives an empty string. The lookup uses find, so asking does not
  // add an entry.
  std::string Prompt(std::uint16_t n) override {
    const auto it = Prompts.find(n);
    return it == Prompts.end() ? std::string() : it->second;
  }
  // Wraps the arguments instead of formatting them, so the filter's output shows which date and
  // layout it asked for.
  std::string FormatDate(std::string_view date, std::uint8_t layout) override {
    return "date(" + std::string(date) + "," + IntToStr(layout) + ")";
  }
  // Lowest bit first, and eight characters long: flags 0x05 gives "X-X-----".
  std::string FlagString(std::uint8_t flags) override {
    std::string out;
    for (int bit = 0; bit < 8; ++bit) out += (flags & (1 << bit)) ? 'X' : '-';
    return out;
  }
  std::string TimeNow() override { return "13:45"; }
  std::string DateNow() override { return "12-23-26"; }
  int DayOfWeek() override { return Weekday; }
  std::optional<MsgInfoTotals> MessageTotals() override { return Totals; }
  std::optional<long> UserCount() override { return Users; }
  std::string GroupName(GroupKind kind, std::uint16_t group) override {
    // A kind other than File is looked up in MsgGroups.
    const auto& groups = kind == GroupKind::File ? FileGroups : MsgGroups;
    const auto it = groups.find(group);
    return it == groups.end() ? std::string() : it->second;
  }
};

// What the filter's stages read and change.
struct FilterParts {
  FilterSlice Filter;
  DisplaySlice Display;
  CallMode Mode;
  CallRecords Records;
  HeldByte Attr = 7;
  LocalMirror Mirror;
};

// The joined output of the filter chain for every character of text.
inline std::string Filter(FilterParts& s, TextSink& sink, std::string_view text) {
  std::string out;
  // The parts in s are passed on from character to character, and a second call with the same s
  // starts from what the first left. The cast keeps bytes above 127 as 128 to 255 where char is
  // signed.
  for (char c : text)
    out += FilterCharWith(s.Filter, s.Display, s.Mode, s.Records, s.Attr, s.Mirror, static_cast<std::uint8_t>(c), sink);
  return out;
}

}  // namespace quiv::testing
