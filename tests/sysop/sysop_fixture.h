// Shared pieces of the sysop-console tests: one caller's record and a scripted keyboard.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>

#include "kit/bbsfiles/language_layout.h"
#include "kit/bbsfiles/sample_caller.h"
#include "kit/bbsfiles/call_slices.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "res/res_fixture.h"

namespace quiv::sysoptest {

// The resources tests' scratch directory and whole-file helpers serve here too.
using restest::ReadFile;
using restest::ScratchDir;
using restest::WriteFile;

// A row's text as CellScreen::Row gives it: filled with spaces to 80 characters.
inline std::string Pad80(std::string text) {
  text.resize(80, ' ');
  return text;
}

// The sysop's keyboard as a script: keys in order, an optional look at the door at each
// read. Headless by default, so once the script is used up no key will ever come.
class ScriptedConsole final : public platform::Console {
 public:
  void Type(std::string_view keys) {
    for (char c : keys) PushKey({static_cast<std::uint8_t>(c), 0});
  }
  void TypeExtended(std::uint8_t scan) { PushKey({0, scan}); }
  std::function<void()> OnRead;
  int Reads = 0;
  bool Headless = true;  // false: a terminal that may still send keys later

  bool IsHeadless() const override { return Headless; }
  void Render(std::span<const std::uint8_t, 4000>, int, int) override {}
  std::optional<PcKey> ReadKey() override {
    if (pushed_.empty()) return std::nullopt;
    ++Reads;
    if (OnRead) OnRead();
    const PcKey k = pushed_.front();
    pushed_.pop_front();
    return k;
  }
  bool KeyWaiting() override { return !pushed_.empty(); }
  std::size_t Left() const { return pushed_.size(); }
};

// Wednesday 14 June 1995, 21:05.
inline platform::DateTime FixedNow() {
  platform::DateTime t;
  t.Year = 1995;
  t.Month = 6;
  t.Day = 14;
  t.DayOfWeek = 3;
  t.Hour = 21;
  t.Minute = 5;
  return t;
}

inline constexpr std::uint8_t kStatusAttr = 0x1E;  // yellow on blue
inline constexpr std::uint8_t kChatAttr = 0xCF;    // blinking white on red

// A remote ANSI/AVATAR caller on node 2 with every status field set; SystemDir is dir.
inline void MakeCaller(CallPaths& paths, CallMode& mode, CallRecords& records, const std::string& dir) {
  static const FieldText kCaller[] = {
      {"BaudRate", "9600"},
      {"TotalCalls", "12345"},
      {"LastCaller", "MARY JONES"},
      {"UserName", "JOHN PAUL SMITH"},
      {"Location", "SPRINGFIELD"},
      {"Handle", "JPS"},
      {"Comment", "  likes ANSI  "},
      {"DataPhone", "555-0101"},
      {"VoicePhone", "555-0199"},
      {"LastTime", "20:15"},
      {"LastDate", "12-31-94"},
      {"Flags", "05 80 FF 00"},
      {"Credit", "250"},
      {"MsgsPosted", "17"},
      {"Security", "100"},
      {"LastRead", "4321"},
      {"NoCalls", "88"},
      {"Uploads", "3"},
      {"Downloads", "12"},
      {"UploadsK", "150"},
      {"DownloadsK", "2048"},
      {"Group", "4"},
      {"FirstDate", "01-15-93"},
      {"BirthDate", "06-15-50"},
      {"EventStatus", "1"},
      {"EventTime", "03:30"},
      {"EventErrorLevel", "99"},
      {"TimeLimit", "45"},
      {"DateFormat", "4"},
      {"ErrorFreeConnect", "1"},
      {"SysopNext", "1"},
      {"StatusLine", "0"},
  };
  records.ExitInfo.Fill(0);
  ApplySampleCaller(records.ExitInfo.Bytes, kCaller);

  auto& c = records.Config.Bytes;
  SetByte(c, config::StatusFore, 14);
  SetByte(c, config::StatusBack, 1);
  SetByte(c, config::ChatFore, 15);
  SetByte(c, config::ChatBack, 4);
  for (int day = 0; day < 7; ++day) {
    SetPString(c, config::PageStart(day), "08:00");
    SetPString(c, config::PageEnd(day), "22:00");
  }
  SetPString(records.ModemConfig.Bytes, modem::ConnectText, "V42BIS");
  SetPString(records.LanguageRec.Bytes, language::Name, "ENGLISH");

  paths.SystemDir = dir;
  mode.NodeNumber = 2;
  mode.Terminal.Ansi = true;
  mode.Terminal.Avatar = true;
  mode.LocalMode = false;
  mode.DoorOpen = true;
}

// A whole row of attributes as one string, for whole-row comparisons.
inline std::string AttrRow(const CellScreen& screen, int row) {
  std::string out;
  for (int col = 1; col <= 80; ++col) out += static_cast<char>(screen.AttrAt(col, row));
  return out;
}

}  // namespace quiv::sysoptest
