#include "kit/sysop/sysop_chat.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/key_codes.h"
#include "kit/bbsfiles/call_slices.h"
#include "kit/comm/fossil.h"
#include "kit/comm/link_slice.h"
#include "kit/hostmode/host_slice.h"
#include "kit/input/input_slices.h"
#include "kit/input/key_input.h"
#include "kit/input/multitasker.h"
#include "kit/input/watchdog.h"
#include "kit/res/door_log.h"
#include "kit/res/language.h"
#include "kit/res/res_slices.h"
#include "kit/sysop/chat_layout.h"
#include "kit/sysop/paging.h"
#include "kit/sysop/status_bar.h"
#include "kit/term/door_output.h"
#include "kit/term/remote_codes.h"
#include "kit/term/remote_encoder.h"
#include "kit/term/screen_repaint.h"
#include "kit/term/screen_save.h"
#include "kit/term/term_slices.h"
#include "kit/text/text_slices.h"
#include "kit/util/door_edges.h"
#include "kit/util/screen_helpers.h"
#include "kit/util/strings.h"
#include "platform/console.h"

namespace quiv {
namespace {

constexpr std::uint8_t kAltC = AltLetterScan('C');
constexpr std::uint32_t kTicksPerSecond = 18;
constexpr std::uint16_t kBreakInPrompt = 69;
constexpr std::uint16_t kChatEndedPrompt = 71;
constexpr std::uint16_t kChatActivityPrompt = 174;  // "Sysop Chat", as a node's status
constexpr std::string_view kSysopName = "Sysop";

// What the chat changes for its length and puts back after it, however it ends: hot keys
// off (Alt-C comes to the chat as a key), the caller's words sent as typed (no backtick
// codes, no macros), the caller's clock stopped and no inactivity limit (the sysop is there;
// a caller reading a long answer is not idle).
class ChatScope {
 public:
  ChatScope(KeySlice& keys, WatchSlice& watch, FilterSlice& filter, OutputSlice& out, const LanguageSlice& language)
      : keys_(keys),
        watch_(watch),
        filter_(filter),
        out_(out),
        language_(language),
        hotKeys_(keys.HotKeysEnabled),
        backticks_(filter.BacktickCodesOn),
        macros_(filter.TextMacrosOn),
        frozen_(watch.ClockFrozen),
        inactivity_(std::exchange(keys.InactivityHook, nullptr)),
        abortKeys_(std::move(keys.AbortKeys)) {
    keys.HotKeysEnabled = false;
    filter.BacktickCodesOn = false;
    filter.TextMacrosOn = false;
    watch.ClockFrozen = true;
    keys.AbortKeys.clear();
  }
  ~ChatScope() {
    keys_.HotKeysEnabled = hotKeys_;
    filter_.BacktickCodesOn = backticks_;
    filter_.TextMacrosOn = macros_;
    watch_.ClockFrozen = frozen_;
    keys_.InactivityHook = inactivity_;
    keys_.AbortKeys = std::move(abortKeys_);
  }
  ChatScope(const ChatScope&) = delete;
  ChatScope& operator=(const ChatScope&) = delete;

  // A prompt line goes out as the door's own text would: its colour code acted on.
  void PromptLine(std::uint16_t number) {
    filter_.BacktickCodesOn = backticks_;
    filter_.TextMacrosOn = macros_;
    WriteLn(out_, GetPrompt(language_, number));
    filter_.BacktickCodesOn = false;
    filter_.TextMacrosOn = false;
  }

 private:
  KeySlice& keys_;
  WatchSlice& watch_;
  FilterSlice& filter_;
  OutputSlice& out_;
  const LanguageSlice& language_;
  bool hotKeys_, backticks_, macros_, frozen_;
  InactivityProc inactivity_;
  std::string abortKeys_;
};

// Only the hot keys off, for the page: Alt-C is then the answer, not a chat of its own.
class HotKeysOff {
 public:
  explicit HotKeysOff(KeySlice& keys) : keys_(keys), was_(keys.HotKeysEnabled) { keys.HotKeysEnabled = false; }
  ~HotKeysOff() { keys_.HotKeysEnabled = was_; }
  HotKeysOff(const HotKeysOff&) = delete;
  HotKeysOff& operator=(const HotKeysOff&) = delete;

 private:
  KeySlice& keys_;
  bool was_;
};

std::string CallerName(const CallRecords& records) {
  std::string name = Trim(GetPString(records.ExitInfo.Bytes, exitinfo::UserName));
  return name.empty() ? "Caller" : name;
}

// The layout's edits onto both screens.
void Carry(const CallMode& mode, const CallRecords& records, LinkSlice& link, ScreenSlice& screen, OutputSlice& out,
           DoorEdges& edges, const std::vector<ChatEdit>& edits) {
  for (const ChatEdit& e : edits) {
    switch (e.What) {
      case ChatEdit::Kind::ClearScreen:
        ClearScreen(mode, link, screen, out, edges);
        break;
      case ChatEdit::Kind::MoveTo:
        MoveCursor(mode, records, link, screen, out, edges, static_cast<std::uint8_t>(e.Column),
                   static_cast<std::uint8_t>(e.Row));
        break;
      case ChatEdit::Kind::Colour:
        edges.CurrentAttr = e.Attr;
        edges.Screen.TextAttr = e.Attr;
        SendAttribute(mode, link, screen, edges);
        break;
      case ChatEdit::Kind::Text:
        Write(out, e.Text);
        break;
      case ChatEdit::Kind::ClearEol:
        ClearEol(mode, link, screen, out, edges);
        break;
    }
  }
}

// The chat's lines to the door log (log takes one line), each after the name of who said it.
template <class Log>
void LogLines(const Log& log, const std::string& caller, const std::vector<ChatLine>& lines) {
  for (const ChatLine& line : lines)
    log((line.Side == ChatSide::Caller ? caller : std::string(kSysopName)) + ": " + line.Text);
}

// No sysop can type another key: no console, or a headless one (no monitor attached) with
// nothing left to read.
bool NoSysop(DoorEdges& edges, const KeySlice& keys) {
  return keys.LocalKeys.empty() &&
         (!edges.Console || (edges.Console->IsHeadless() && !edges.Console->KeyWaiting()));
}

// One key of either side: nullopt for the sysop's end of the chat; a key of no use to the
// chat comes back as 0. The caller's Del is the Backspace it was typed as.
struct SideKey {
  ChatSide Side;
  std::uint8_t Key;
};
std::optional<SideKey> NextChatKey(const KeyParts& input) {
  while (!KeyAvailable(input)) {
    if (NoSysop(input.Edges, input.Keys)) return std::nullopt;  // a monitor gone, say: nobody is left to end it
    ReleaseTimeSlice(input.Edges);
  }
  const PcKey k = GetEditKey(input);
  const bool local = input.Keys.LastKeyLocal;
  if (local && (k.Char == kEsc || (k.Char == 0 && k.Scan == kAltC))) return std::nullopt;
  return SideKey{local ? ChatSide::Sysop : ChatSide::Caller, k.Char};
}

// The chat's last lines and its end line reach the log however the chat ends: the sysop's
// key, or the call ending under it (SIGTERM, carrier lost, a stalled caller), which unwinds
// through here to the exit handler. The log is best effort: nothing may throw on the way.
template <class Layout, class Log>
class ChatLogEnd {
 public:
  ChatLogEnd(const Log& log, Layout& layout, const std::string& caller) : log_(log), layout_(layout), caller_(caller) {}
  ~ChatLogEnd() {
    try {
      LogLines(log_, caller_, layout_.Close());
      log_("Sysop chat ends");
    } catch (...) {
    }
  }
  ChatLogEnd(const ChatLogEnd&) = delete;
  ChatLogEnd& operator=(const ChatLogEnd&) = delete;

 private:
  const Log& log_;
  Layout& layout_;
  const std::string& caller_;
};

// The chat itself: next gives the next key (nullopt: the end), show puts the layout's edits
// on the screens, log writes a line to the door log.
template <class Layout, class Next, class Show, class Log>
void RunChat(Layout& layout, const std::string& caller, const Next& next, const Show& show, const Log& log) {
  const ChatLogEnd end(log, layout, caller);
  while (const std::optional<SideKey> k = next()) {
    show(layout.Feed(k->Side, k->Key));
    LogLines(log, caller, layout.TakeFinishedLines());
  }
}

// The text rows the door's screen has: the status bar takes two while it is shown.
int TextRows(const CallRecords& records) { return StatusPage(records) < 10 ? 23 : 25; }

}  // namespace

void SysopChat(const KeyParts& input, ScreenSlice& screen, OutputSlice& out, FilterSlice& filter,
               const CallPaths& paths, LogSlice& log, const HostSlice& host, const LanguageSlice& language) {
  if (!input.Mode.DoorOpen || NoSysop(input.Edges, input.Keys)) return;
  ChatScope scope(input.Keys, input.Watch, filter, out, language);
  SetBool(input.Records.ExitInfo.Bytes, exitinfo::WantChat, false);
  const std::string caller = CallerName(input.Records);
  const TerminalKind kind = input.Mode.Terminal.Kind();
  SavedRegion saved = SaveRegion(input.Records, screen, input.Edges, 1, 1, 80, 25);
  const auto logLine = [&](const std::string& line) {
    WriteLog(log, input.Edges, input.Mode, input.Records, host, language, line);
  };
  const auto next = [&] { return NextChatKey(input); };
  const auto show = [&](const std::vector<ChatEdit>& edits) {
    Carry(input.Mode, input.Records, input.Link, screen, out, input.Edges, edits);
  };
  logLine("Sysop chat with " + caller + " begins");
  const std::string activity = log.ActivityText;
  SetActivity(log, paths, input.Mode, input.Records, GetPlainPrompt(language, kChatActivityPrompt));

  if (kind == TerminalKind::Plain) {
    WriteLn(out);
    scope.PromptLine(kBreakInPrompt);
    LineChat chat;
    RunChat(chat, caller, next, show, logLine);
    WriteLn(out);
    scope.PromptLine(kChatEndedPrompt);
  } else {
    SplitChat chat(caller, kSysopName, TextRows(input.Records));
    show(chat.Open());
    RunChat(chat, caller, next, show, logLine);
  }
  if (activity.empty()) {
    ClearActivity(log, paths, input.Mode, input.Records);
  } else {
    SetActivity(log, paths, input.Mode, input.Records, activity);
  }

  RestoreRegion(screen, input.Edges, std::move(saved));
  if (kind != TerminalKind::Plain) {
    if (kind == TerminalKind::Avatar) screen.InsertMode = 0;
    const RepaintEnd end{input.Edges.Screen.CursorX(), input.Edges.Screen.CursorY(), screen.RemoteAttr};
    SendRemoteString(input.Mode, input.Link, RepaintCodes(input.Edges.Screen, TextRows(input.Records), kind, end));
  }
  // While still stopped: the chat's ticks are counted as passed, never as the caller's.
  CountTicks(input.Watch, input.Edges);
  input.Watch.InactivityTicks = 0;
  input.Watch.InactivityMark = 0;
}

void ChatKey(const KeyParts& input, ScreenSlice& screen, OutputSlice& out, FilterSlice& filter, const CallPaths& paths,
             LogSlice& log, const HostSlice& host, const LanguageSlice& language) {
  SysopChat(input, screen, out, filter, paths, log, host, language);
}

bool PageSysop(const KeyParts& input, ScreenSlice& screen, OutputSlice& out, FilterSlice& filter,
               const CallPaths& paths, LogSlice& log, const HostSlice& host, const LanguageSlice& language) {
  if (!input.Mode.DoorOpen) return false;
  auto& x = input.Records.ExitInfo.Bytes;
  SetWord(x, exitinfo::NumberPages, static_cast<std::uint16_t>(GetWord(x, exitinfo::NumberPages) + 1));
  const std::string caller = CallerName(input.Records);
  const auto logLine = [&](const std::string& line) {
    WriteLog(log, input.Edges, input.Mode, input.Records, host, language, line);
  };
  WriteLn(out);
  if (!PagingAllowed(*input.Edges.Clock, paths, input.Records) || NoSysop(input.Edges, input.Keys)) {
    logLine(caller + " paged the sysop outside the paging hours");
    WriteLn(out, "The sysop is not available for a chat at this time.");
    return false;
  }
  logLine(caller + " pages the sysop");
  bool answered = false;
  {
    HotKeysOff off(input.Keys);
    const std::uint8_t savedAttr = input.Edges.CurrentAttr;
    input.Edges.CurrentAttr = ChatColour(input.Records);
    WriteAt(input.Edges, 0, 23, PadRightSpaces(caller + " is paging you: Alt-C to chat, Esc to decline", 80));
    input.Edges.CurrentAttr = savedAttr;
    Write(out, "Paging the sysop");
    bool givenUp = false;
    for (int ring = 0; ring < kPageSeconds && !answered && !givenUp; ++ring) {
      if (input.Edges.Console) input.Edges.Console->Beep();
      Write(out, '.');
      const std::uint32_t start = ReadBiosTicks(input.Edges);
      while (!answered && !givenUp) {
        if (KeyAvailable(input)) {
          const PcKey k = GetEditKey(input);
          if (input.Keys.LastKeyLocal && k.Char == 0 && k.Scan == kAltC) answered = true;
          else if (k.Char == kEsc) givenUp = true;  // Esc from either side ends the page
          continue;
        }
        const std::uint32_t now = ReadBiosTicks(input.Edges);
        if (now < start || now - start >= kTicksPerSecond) break;
        ReleaseTimeSlice(input.Edges);
      }
    }
    WriteLn(out);
    RedrawStatusPage(input.Edges, paths, input.Mode, input.Records, language, StatusPage(input.Records));
  }
  if (answered) {
    SysopChat(input, screen, out, filter, paths, log, host, language);
    return true;
  }
  SetBool(x, exitinfo::WantChat, true);
  logLine("The sysop did not answer the page");
  WriteLn(out, "The sysop is not answering. Your page stays on the sysop's screen.");
  return false;
}

}  // namespace quiv
