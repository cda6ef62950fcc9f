#include "kit/sysop/sysop_chat.h"

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "kit/comm/fossil.h"
#include "kit/core/door_state.h"
#include "kit/input/key_input.h"
#include "kit/res/door_log.h"
#include "kit/res/language.h"
#include "kit/res/ral_file.h"
#include "kit/input/watchdog.h"
#include "kit/sysop/paging.h"
#include "kit/term/ansi_interpreter.h"
#include "kit/term/avatar_interpreter.h"
#include "kit/term/door_output.h"
#include "kit/term/remote_encoder.h"
#include "platform/dos_file.h"
#include "platform/fossil_driver.h"
#include "support/fake_clock.h"
#include "sysop/sysop_fixture.h"
#include "term/term_test_util.h"

namespace quiv {
namespace {

using sysoptest::ReadFile;

// The caller's end of the line: what the caller types waits in In, what the door sends
// lands in Sent.
class ChatLink final : public platform::FossilDriver {
 public:
  std::string In;
  std::string Sent;
  std::uint16_t Init() override { return platform::kFossilSignature; }
  void Deinit() override {}
  std::uint16_t Status() override {
    return platform::kStatusCarrier | platform::kStatusOutputRoom | platform::kStatusOutputEmpty |
           (In.empty() ? 0 : platform::kStatusInputReady);
  }
  void Transmit(std::uint8_t ch) override { Sent.push_back(static_cast<char>(ch)); }
  std::uint8_t Receive() override {
    if (In.empty()) return 0;
    const auto c = static_cast<std::uint8_t>(In.front());
    In.erase(0, 1);
    return c;
  }
  void SetDtr(bool) override {}
  void PurgeOutput() override {}
  void Break(bool) override {}
  void WaitOutputDrained() override {}
  void Pause(int) override {}
};

// The sysop's keyboard, whose keys come one at a time, each once the door has taken the one
// before and the caller has nothing left to say, so that each test knows the order in which
// both sides typed. A headless one has nobody
// behind it once its keys are used up.
class SysopKeys final : public platform::Console {
 public:
  SysopKeys(ChatLink* const& link, const DoorState& door) : link_(link), door_(door) {}
  void Type(std::string_view keys) {
    for (char c : keys) keys_.push_back({static_cast<std::uint8_t>(c), 0});
  }
  void TypeAltC() { keys_.push_back({0, 0x2E}); }
  std::function<void(std::uint8_t)> OnKey;  // before each key is handed over
  std::function<bool()> Ready;              // when set: the keys wait until it holds
  bool Headless = false;
  int Beeps = 0;

  bool IsHeadless() const override { return Headless; }
  void Render(std::span<const std::uint8_t, 4000>, int, int) override {}
  void Beep() override { ++Beeps; }
  bool KeyWaiting() override {
    return !keys_.empty() && (!link_ || link_->In.empty()) && door_.Keys.RemoteKeys.empty() &&
           door_.Keys.LocalKeys.empty() && (!Ready || Ready());
  }
  std::optional<PcKey> ReadKey() override {
    if (!KeyWaiting()) return std::nullopt;
    const PcKey k = keys_.front();
    keys_.pop_front();
    if (OnKey) OnKey(k.Char);
    return k;
  }

 private:
  ChatLink* const& link_;
  const DoorState& door_;
  std::deque<PcKey> keys_;
};

// An open ANSI call on COM1 with the sysop at the console.
struct Rig {
  Rig() {
    sysoptest::MakeCaller(s.Paths, s.Mode, s.Records, dir.Dir());
    s.Mode.Terminal.Avatar = false;
    s.Paths.DropDir = s.Paths.StartDir = dir.Dir();
    s.Log.LogPath = dir / "QUIV.LOG";
    SetPString(s.Records.Config.Bytes, config::LogFileName, s.Log.LogPath);
    s.Edges.Console = &sysop;
    auto owned = std::make_unique<ChatLink>();
    link = owned.get();
    s.Link.Port = 0;
    s.Link.Fossil = std::move(owned);
    // Fifty ticks pass at every look at the clock: minutes go by during a chat.
    clock.TickCount = 10000;
    clock.TickStep = 50;
    clock.MsStep = 60;
    s.Edges.UseClock(clock);
    InstallDoorOutput(s.Channels);
  }

  // The door's own screen before the chat: a title and a menu line in their colours.
  void DrawDoorScreen() {
    SetTextColour(s.Mode, s.Link, s.Term, s.Edges, 14);
    SetTextBackground(s.Mode, s.Link, s.Term, s.Edges, 1);
    WriteLn(s.Channels, "  The Door  ");
    SetTextBackground(s.Mode, s.Link, s.Term, s.Edges, 0);
    SetTextColour(s.Mode, s.Link, s.Term, s.Edges, 7);
    WriteLn(s.Channels);
    Write(s.Channels, "Your choice: ");
  }

  // The caller's screen after the bytes the door sent: an ANSI terminal, or an AVATAR one
  // (its codes carried out, the text that continues drawn as a terminal draws it).
  CellScreen CallerScreen(std::size_t upTo = std::string::npos) const {
    AvatarTerminal term;
    const std::string bytes = link->Sent.substr(0, upTo);
    if (s.Mode.Terminal.Avatar) {
      for (char c : bytes) term.Put(static_cast<std::uint8_t>(c));
    } else {
      term.Text(bytes);
    }
    return term.Screen;
  }

  struct AvatarTerminal final : AvatarSink {
    AvatarState State;
    AnsiState Ansi;
    CellScreen Screen;
    std::uint8_t Current = 0x07, Remote = 0x07, Insert = 0;
    void SendRemote(std::string_view) override {}
    void WriteOutput(std::string_view text) override {
      for (char c : text) Put(static_cast<std::uint8_t>(c));
    }
    void Put(std::uint8_t c) {
      AvatarContext ctx{State, Screen, Current, Remote, Insert, 10, *this};
      Text(AvatarInterpret(ctx, c));
    }
    void Text(std::string_view text) {
      AnsiInterpreter(Ansi, Screen, Current, Remote, Insert)
          .Feed({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    }
  };

  std::string Log() const { return ReadFile(s.Log.LogPath); }

  sysoptest::ScratchDir dir;
  ChatLink* link = nullptr;
  quiv::testing::FakeClock clock;
  DoorState s;
  SysopKeys sysop{link, s};
};

class SysopChatTest : public ::testing::Test, public Rig {};

// "" when every cell that shows (not a blank on black) in rows 1-23 of either screen is the
// same in the other, else the first one that is not.
std::string ShownDifference(const CellScreen& a, const CellScreen& b) {
  const auto shows = [](const CellScreen& s, int c, int r) {
    return (s.CharAt(c, r) != ' ' && s.CharAt(c, r) != 0) || (s.AttrAt(c, r) & 0x70) != 0;
  };
  for (int row = 1; row <= 23; ++row)
    for (int col = 1; col <= 80; ++col)
      if ((shows(a, col, row) || shows(b, col, row)) &&
          (a.CharAt(col, row) != b.CharAt(col, row) || a.AttrAt(col, row) != b.AttrAt(col, row)))
        return "cell " + std::to_string(col) + "," + std::to_string(row);
  return "";
}

std::string Trimmed(std::string row) {
  while (!row.empty() && row.back() == ' ') row.pop_back();
  return row;
}

class SplitChatTest : public SysopChatTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SplitChatTest, TheCallerGetsTheSplitScreenAndHisOwnScreenBack) {
  s.Mode.Terminal.Avatar = GetParam();
  DrawDoorScreen();
  const CellScreen before = s.Edges.Screen;
  SetBool(s.Records.ExitInfo.Bytes, exitinfo::WantChat, true);
  const std::uint16_t timeLimit = GetWord(s.Records.ExitInfo.Bytes, exitinfo::TimeLimit);
  link->In = "Hi sysop\r`Y`1";
  sysop.Type("hello`Y\x1B");
  std::size_t sentAtEsc = 0;
  CellScreen localAtEsc;
  sysop.OnKey = [&](std::uint8_t key) {
    if (key == 0x1B) sentAtEsc = link->Sent.size(), localAtEsc = s.Edges.Screen;
  };
  const std::uint32_t startTicks = clock.TickCount;

  SysopChat(s.OwnKeys, s.Term, s.Channels, s.Filter, s.Paths, s.Log, s.HostMode, s.Language);

  EXPECT_GT(clock.TickCount - startTicks, 2u * TicksPerMinute) << "minutes went by in the chat";
  EXPECT_EQ(GetWord(s.Records.ExitInfo.Bytes, exitinfo::TimeLimit), timeLimit);
  EXPECT_FALSE(GetBool(s.Records.ExitInfo.Bytes, exitinfo::WantChat));

  // During the chat both screens show the caller on top, the divider, the sysop below;
  // backticks are words here, not colour codes.
  const CellScreen during = CallerScreen(sentAtEsc);
  for (const CellScreen* screen : std::array<const CellScreen*, 2>{&during, &localAtEsc}) {
    EXPECT_EQ(Trimmed(screen->Row(1)), "Hi sysop");
    EXPECT_EQ(Trimmed(screen->Row(2)), "`Y`1");
    EXPECT_NE(screen->Row(12).find(" JOHN PAUL SMITH "), std::string::npos) << screen->Row(12);
    EXPECT_NE(screen->Row(12).find(" Sysop "), std::string::npos) << screen->Row(12);
    EXPECT_EQ(Trimmed(screen->Row(13)), "hello`Y");
    EXPECT_EQ(Trimmed(screen->Row(3)), "");
    EXPECT_NE(screen->AttrAt(1, 1), screen->AttrAt(1, 13)) << "each side its own colour";
  }

  // After it the local screen is the door's again, and so is the caller's.
  EXPECT_EQ(quiv::testing::FirstDifference(s.Edges.Screen, before), "");
  const CellScreen after = CallerScreen();
  EXPECT_EQ(ShownDifference(after, before), "");
  EXPECT_EQ(std::make_pair(after.CursorX(), after.CursorY()),
            std::make_pair(before.CursorX(), before.CursorY()));

  const std::string log = Log();
  for (const char* line : {"Sysop chat with JOHN PAUL SMITH begins", "JOHN PAUL SMITH: Hi sysop",
                           "JOHN PAUL SMITH: `Y`1", "Sysop: hello`Y", "Sysop chat ends"})
    EXPECT_NE(log.find(line), std::string::npos) << line << " in\n" << log;
  if (s.Mode.Terminal.Avatar) {
    EXPECT_EQ(link->Sent.find('\x1B'), std::string::npos) << "no ANSI for AVATAR";
  }
}

INSTANTIATE_TEST_SUITE_P(AnsiAndAvatar, SplitChatTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Avatar" : "Ansi"; });

TEST_F(SysopChatTest, APlainCallerGetsALineChat) {
  // The language's prompts in colour: their codes are acted on, not shown as words.
  std::vector<RalEntry> prompts(71, RalEntry{0, ""});
  prompts[69 - 1] = {14, "Here comes the sysop:"};
  prompts[71 - 1] = {10, "Back to the door"};
  sysoptest::WriteFile(dir / "CHAT.RAL", EncodeRalFile(prompts).value());
  s.Language.RalFile = std::make_unique<platform::DosFile>(
      platform::DosFile::Open(dir / "CHAT.RAL", platform::Access::Read, platform::Share::DenyWrite));
  ASSERT_TRUE(s.Language.RalFile->IsOpen());
  s.Language.PromptCount = 71;
  s.Language.PromptColours = true;
  s.Mode.Terminal.Ansi = false;
  SetActivity(s.Log, s.Paths, s.Mode, s.Records, "Playing a game");
  std::string activityDuring;
  sysop.OnKey = [&](std::uint8_t) { activityDuring = s.Log.ActivityText; };
  DrawDoorScreen();
  const CellScreen before = s.Edges.Screen;
  const std::size_t start = link->Sent.size();
  link->In = "Hi\x7F" "I\r";
  sysop.Type("yo");
  sysop.TypeAltC();

  SysopChat(s.OwnKeys, s.Term, s.Channels, s.Filter, s.Paths, s.Log, s.HostMode, s.Language);

  EXPECT_EQ(link->Sent.substr(start),
            "\r\nHere comes the sysop:\r\nHi\x08 \x08I\r\nyo\r\nBack to the door\r\n");
  EXPECT_EQ(activityDuring, "Sysop Chat") << "the node's status while it runs";
  EXPECT_EQ(s.Log.ActivityText, "Playing a game");
  CloseLanguage(s.Language);
  EXPECT_EQ(quiv::testing::FirstDifference(s.Edges.Screen, before), "");
}

TEST_F(SysopChatTest, MinutesWithoutAKeyInAChatAreNoInactivity) {
  // A warning at 3 idle minutes, the end at 4.
  auto limit = [this](std::uint16_t minutesIdle) {
    return DefaultInactivity(s.Channels, s.Link, s.Language, minutesIdle);
  };
  s.Keys.InactivityHook = InactivityProc::Calling(limit);
  const std::uint32_t start = clock.TickCount;
  sysop.Type("\x1B");
  sysop.Ready = [&] { return clock.TickCount - start > 6u * TicksPerMinute; };
  const std::size_t sentBefore = link->Sent.size();
  SysopChat(s.OwnKeys, s.Term, s.Channels, s.Filter, s.Paths, s.Log, s.HostMode,
            s.Language);  // would end the program, were the limit on
  EXPECT_EQ(link->Sent.find("inactivity", sentBefore), std::string::npos);
  EXPECT_TRUE(s.Keys.InactivityHook == InactivityProc::Calling(limit)) << "the limit is back after the chat";
  EXPECT_EQ(s.Watch.InactivityTicks, 0);
}

TEST_F(SysopChatTest, NothingHappensWithoutASysop) {
  DrawDoorScreen();
  const std::size_t start = link->Sent.size();
  sysop.Headless = true;
  SysopChat(s.OwnKeys, s.Term, s.Channels, s.Filter, s.Paths, s.Log, s.HostMode,
            s.Language);  // a headless console with no key left: nobody there
  EXPECT_EQ(link->Sent.size(), start);
}

TEST_F(SysopChatTest, APageIsAnsweredWithAChat) {
  SetPagingStatus(s.Paths, kPagingOn);
  sysop.TypeAltC();
  sysop.Type("hi\x1B");
  EXPECT_TRUE(PageSysop(s.OwnKeys, s.Term, s.Channels, s.Filter, s.Paths, s.Log, s.HostMode, s.Language));
  EXPECT_EQ(GetWord(s.Records.ExitInfo.Bytes, exitinfo::NumberPages), 1);
  EXPECT_FALSE(GetBool(s.Records.ExitInfo.Bytes, exitinfo::WantChat));
  EXPECT_GE(sysop.Beeps, 1);
  EXPECT_NE(Log().find("Sysop: hi"), std::string::npos) << Log();
}

TEST(SysopPage, NobodyAnswers) {
  struct Case {
    const char* Name;
    std::uint8_t Mode;
    bool SysopThere;
    std::string CallerKeys;
    int Beeps;
    bool Standing;  // the page stays for the status bar
    const char* Told;
  };
  const Case cases[] = {
      {"paging off", kPagingOff, true, "", 0, false, "not available"},
      {"no sysop at the node", kPagingOn, false, "", 0, false, "not available"},
      {"the page runs out", kPagingOn, true, "", kPageSeconds, true, "not answering"},
      {"the caller gives up", kPagingOn, true, "\x1B", 1, true, "not answering"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Rig r;
    DoorState& s = r.s;
    SetPagingStatus(s.Paths, c.Mode);
    r.sysop.Headless = !c.SysopThere;
    r.link->In = c.CallerKeys;
    EXPECT_FALSE(PageSysop(s.OwnKeys, s.Term, s.Channels, s.Filter, s.Paths, s.Log, s.HostMode, s.Language));
    EXPECT_EQ(r.sysop.Beeps, c.Beeps);
    EXPECT_EQ(GetBool(s.Records.ExitInfo.Bytes, exitinfo::WantChat), c.Standing);
    EXPECT_EQ(GetWord(s.Records.ExitInfo.Bytes, exitinfo::NumberPages), 1);
    EXPECT_NE(r.link->Sent.find(c.Told), std::string::npos) << r.link->Sent;
  }
}

}  // namespace
}  // namespace quiv
