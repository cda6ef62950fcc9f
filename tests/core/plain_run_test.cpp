// The output channel hands runs of plain text to the caller and the local screen in one go;
// everything else takes the road one character at a time. Whatever mix of text, ANSI,
// AVATAR, backtick codes and macros is written, in whatever pieces, the caller must get the
// same bytes and the sysop the same screen as when every character takes the road alone.
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kit/comm/fossil.h"
#include "kit/term/local_interpreters.h"
#include "kit/text/door_text_sink.h"
#include "kit/text/text_filter.h"
#include "platform/console.h"
#include "core/caller_link.h"

namespace quiv {
namespace {

struct Setting {
  const char* Name;
  bool Ansi, Avatar, Backticks, Macros;
};

void Prepare(DoorState& s, std::string& sent, platform::Console& console, const Setting& setting) {
  s.Edges.Console = &console;
  s.Watch.ClockFrozen = true;
  SetWord(s.Records.ExitInfo.Bytes, exitinfo::TimeLimit, 1000);
  SetPString(s.Records.ExitInfo.Bytes, exitinfo::UserName, "Ada Caller");
  testing::ConnectCaller(s, sent);
  s.Mode.Terminal.Ansi = setting.Ansi;
  s.Mode.Terminal.Avatar = setting.Avatar;
  s.Filter.BacktickCodesOn = setting.Backticks;
  s.Filter.TextMacrosOn = setting.Macros;
}

// Each character alone through AVATAR capture, the filter, the caller and the local screen.
void CharacterRoad(DoorState& s, std::string_view piece) {
  DoorTextSink sink(RoadParts{s.Mode, s.Records, s.Link, s.Term, s.Channels, s.Edges}, s.OwnTextActions, s.Language,
                    s.Paths);
  TextFilter filter(s.Filter, s.Display, s.Mode, s.Records, s.Edges.CurrentAttr, s.Term.Mirror, sink);
  for (char ch : piece) {
    std::string out;
    for (char a : AvatarCollect(s.Mode, s.Records, s.Link, s.Term, s.Channels, s.Edges, static_cast<std::uint8_t>(ch)))
      out += filter.Char(static_cast<std::uint8_t>(a));
    if (out.empty()) continue;
    SendRemoteString(s.Mode, s.Link, out);
    AnsiLocalText(s.Term, s.Edges, out);
  }
}

// Text with the codes of every stage mixed in, some of them cut short; nothing that waits,
// pauses, hangs up, runs a command or shows a file (no ^A, not even inside a code, since a
// broken code hands its bytes on as text).
std::string MixedText(std::mt19937& random, std::size_t tokens) {
  static const std::vector<std::string> kTokens = {
      "Hello, caller", " ", "\r\n", "\x1B[1;33m", "\x1B[2J", "\x1B[5;10H", "\x1B[0m", "\x1B[", "\xB0\xB1\xDB",
      "\x16\x02", "\x16\x08\x05\x0A", "\x19" "x\x05", "\x0C", "\x16\x07", "\x16", "\x16\x19\x02" "ab\x03",
      "`F14:", "`B1:", "``", "`Zq", "`", "`A", "`G5,3:", "\x06" "A", "\x06", "\x0B" "W", "\x0B" "C",
      "\x07", "\x1A", "\xFF", "~",
  };
  std::uniform_int_distribution<std::size_t> pick(0, kTokens.size() - 1);
  std::string text;
  for (std::size_t i = 0; i < tokens; ++i) text += kTokens[pick(random)];
  return text;
}

TEST(PlainRunTest, BatchedRoadMatchesTheCharacterRoad) {
  const Setting settings[] = {
      {"ANSI caller, codes and macros on", true, false, true, true},
      {"AVATAR caller, codes and macros on", false, true, true, true},
      {"plain caller, codes and macros off", false, false, false, false},
      {"ANSI caller, backtick codes only", true, false, true, false},
      {"ANSI caller, macros only", true, false, false, true},
  };
  std::mt19937 random(20261222);
  for (const Setting& setting : settings) {
    SCOPED_TRACE(setting.Name);
    for (int round = 0; round < 40; ++round) {
      const std::string text = MixedText(random, 60);
      auto fast_console = platform::Console::Headless();
      auto slow_console = platform::Console::Headless();
      DoorState fast, slow;
      std::string fast_sent, slow_sent;
      Prepare(fast, fast_sent, *fast_console, setting);
      Prepare(slow, slow_sent, *slow_console, setting);
      // Statements of random length, so that codes fall across pieces.
      std::uniform_int_distribution<std::size_t> length(1, 300);
      for (std::size_t at = 0; at < text.size();) {
        const std::string_view statement = std::string_view(text).substr(at, length(random));
        at += statement.size();
        Write(fast.Channels, statement);
        for (std::size_t p = 0; p < statement.size(); p += TextChannel::kBufferSize)
          CharacterRoad(slow, statement.substr(p, TextChannel::kBufferSize));
      }
      ASSERT_EQ(fast_sent, slow_sent) << "round " << round;
      ASSERT_TRUE(std::ranges::equal(fast.Edges.Screen.Memory(), slow.Edges.Screen.Memory())) << "round " << round;
      ASSERT_EQ(fast.Edges.Screen.WhereX(), slow.Edges.Screen.WhereX());
      ASSERT_EQ(fast.Edges.Screen.WhereY(), slow.Edges.Screen.WhereY());
      ASSERT_EQ(fast.Edges.CurrentAttr, slow.Edges.CurrentAttr);
    }
  }
}

}  // namespace
}  // namespace quiv
