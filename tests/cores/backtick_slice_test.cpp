// The backtick stage on its slice alone, with no DoorState: codes split across writes keep
// their buffer, and a whole text's codes leave the outer buffer untouched.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kit/text/backtick_filter.h"

namespace quiv {
namespace {

// Writes each call down as text in order, so one comparison with Log checks which calls came,
// their arguments and their sequence.
class LogSink final : public TextSink {
 public:
  void SendAttribute() override { Log.push_back("send-attr"); }
  void SetTextColour(std::uint8_t c) override { Log.push_back("colour " + std::to_string(c)); }
  void SetTextBackground(std::uint8_t c) override { Log.push_back("background " + std::to_string(c)); }
  void SetHighVideo() override { Log.push_back("high"); }
  void SetLowVideo() override { Log.push_back("low"); }
  void MoveCursor(std::uint8_t column, std::uint8_t row) override {
    Log.push_back("goto " + std::to_string(column) + "," + std::to_string(row));
  }
  void ClearEol() override { Log.push_back("eol"); }
  void ClearScreen() override { Log.push_back("cls"); }
  void RepeatChar(std::uint8_t ch, std::uint8_t count) override {
    Log.push_back("repeat " + std::to_string(ch) + "x" + std::to_string(count));
  }
  // The cursor is fixed at column 10, row 5 and does not follow MoveCursor, which gives relative
  // moves a known base: +2,-1 must arrive as 12,4.
  int CursorColumn() override { return 10; }
  int CursorRow() override { return 5; }
  // Nothing below is reached by backtick codes.
  void WaitForEnter() override {}
  void RingBell() override {}
  void PauseOneSecond() override {}
  void HangUp() override {}
  void ShowFile(std::string_view, std::string_view, std::uint8_t) override {}
  void RunMacroCommand(std::string_view) override {}
  std::string Prompt(std::uint16_t) override { return {}; }
  std::string FormatDate(std::string_view, std::uint8_t) override { return {}; }
  std::string FlagString(std::uint8_t) override { return {}; }
  std::string TimeNow() override { return {}; }
  std::string DateNow() override { return {}; }
  int DayOfWeek() override { return 0; }
  std::optional<MsgInfoTotals> MessageTotals() override { return std::nullopt; }
  std::optional<long> UserCount() override { return std::nullopt; }
  std::string GroupName(GroupKind, std::uint16_t) override { return {}; }
  std::vector<std::string> Log;
};

// A returned string, even an empty one, takes the place of the character; no value means the
// character is plain text and is copied. The slice is passed by value, yet the caller sees its
// buffer and attribute change, since it refers to both.
std::string Feed(BacktickSlice slice, std::string_view text, TextSink& sink) {
  std::string out;
  for (char c : text) {
    if (auto r = FeedBacktick(slice, static_cast<std::uint8_t>(c), sink))
      out += *r;
    else
      out += c;
  }
  return out;
}

TEST(BacktickSlice, ACodeSplitAcrossWritesKeepsItsBuffer) {
  std::string buffer;
  std::uint8_t attr = 0x1F;
  LogSink sink;
  EXPECT_EQ(Feed({buffer, attr, true}, "a`A1", sink), "a");
  EXPECT_EQ(buffer, "`A1");
  // The 4: completes the waiting `A1 into `A14:, and 14 replaces the whole attribute, so 0x1F
  // becomes 0x0E and the old background goes too.
  EXPECT_EQ(Feed({buffer, attr, true}, "4:b`G+2,-1:", sink), "b");
  EXPECT_EQ(attr, 0x0E);
  EXPECT_EQ(sink.Log, (std::vector<std::string>{"send-attr", "goto 12,4"}));
}

TEST(BacktickSlice, AWholeTextLeavesTheOuterBufferAlone) {
  std::string buffer = "`F";
  std::uint8_t attr = 0x07;
  LogSink sink;
  // The finished `B4: vanishes from the text and reaches the sink, while the unfinished `G1 at the
  // end comes out as it was written. The `F already waiting in the outer buffer must neither join
  // this text nor be cleared by it.
  EXPECT_EQ(RunBacktickCodes({buffer, attr, false}, "YN= `B4:Continue `G1", sink), "YN= Continue `G1");
  EXPECT_EQ(buffer, "`F");
  EXPECT_EQ(sink.Log, (std::vector<std::string>{"background 4"}));
}

}  // namespace
}  // namespace quiv
