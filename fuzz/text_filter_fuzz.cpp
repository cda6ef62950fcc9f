// The road of a character over arbitrary bytes: AVATAR capture, the backtick and macro
// stages, the local ANSI interpreter, then the same bytes as a paged display file. The
// first byte picks the caller's terminal and the switches. Faults: a crash, a read outside
// a record, a buffer past its capacity, a display that does not end.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "kit/core/door_state.h"
#include "kit/term/local_interpreters.h"
#include "kit/text/backtick_stage.h"
#include "kit/text/display_file.h"
#include "kit/text/encoder_sink.h"
#include "kit/text/filter.h"
#include "kit/text/macro_stage.h"

namespace {

using namespace quiv;

// Colour and cursor go to the real encoders; nothing waits, runs or opens a file.
class FuzzSink final : public EncoderSink {
 public:
  explicit FuzzSink(DoorState& s) : EncoderSink(RoadParts{s.Mode, s.Records, s.Link, s.Term, s.Channels, s.Edges}) {}
  void WaitForEnter() override {}
  void RingBell() override {}
  void PauseOneSecond() override {}
  void HangUp() override {}
  void ShowFile(std::string_view name, std::string_view, std::uint8_t) override {
    if (name.size() > kFileNameBufferSize) std::abort();
  }
  void RunMacroCommand(std::string_view command) override {
    if (command.size() > kCommandBufferSize) std::abort();
  }
  std::string Prompt(std::uint16_t n) override {
    return n == 68 ? "YN= `A14:Continue? [Yes/no/=]" : "p" + std::to_string(n);
  }
  std::string FormatDate(std::string_view date, std::uint8_t) override { return std::string(date); }
  std::string FlagString(std::uint8_t) override { return "--------"; }
  std::string TimeNow() override { return "12:00"; }
  std::string DateNow() override { return "01-01-26"; }
  int DayOfWeek() override { return 6; }
  std::optional<MsgInfoTotals> MessageTotals() override { return MsgInfoTotals{1, 2, 3}; }
  std::optional<long> UserCount() override { return 4; }
  std::string GroupName(GroupKind, std::uint16_t) override { return "group"; }
};

// The data is the file; keys come from its first bytes, through DoorState's queues as the
// real key input serves them (an abort key goes back there), then Enter, which every more
// prompt takes as its continue key, so that every display ends.
class FuzzHost final : public DisplayHost {
 public:
  FuzzHost(DoorState& s, std::string_view file) : s_(s), file_(file) {}
  std::unique_ptr<DisplaySource> Open(const std::string& path) override {
    if (path != "F") return nullptr;
    return std::make_unique<MemoryDisplaySource>(std::string(file_));
  }
  void Write(std::string_view) override {}
  bool KeyAvailable() override { return !s_.Keys.LocalKeys.empty() || !s_.Keys.RemoteKeys.empty(); }
  std::uint8_t GetKey() override {
    if (++reads_ > 1000000) std::abort();  // a prompt that Enter does not answer
    if (!KeyAvailable()) return '\r';
    std::string& from = !s_.Keys.LocalKeys.empty() ? s_.Keys.LocalKeys : s_.Keys.RemoteKeys;
    s_.Keys.LastKeyLocal = &from == &s_.Keys.LocalKeys;
    const auto k = static_cast<std::uint8_t>(from[0]);
    from.erase(0, 1);
    return k;
  }
  void FlushKeys() override {
    s_.Keys.LocalKeys.clear();
    s_.Keys.RemoteKeys.clear();
  }
  std::uint16_t FossilStatus() override { return 0; }
  void WaitOutputDrained() override {}
  void PurgeRemoteOutput() override {}
  void Idle(int) override {
    if (++idles_ > 1000000) std::abort();  // a wait that never ends
  }
  std::string Prompt(std::uint16_t) override { return prompt_; }
  std::string prompt_;

 private:
  DoorState& s_;
  std::string_view file_;
  std::size_t reads_ = 0;
  std::size_t idles_ = 0;
};

void CheckBuffers(const DoorState& s) {
  if (s.Filter.CodeBuffer.size() > kCodeBufferSize || s.Filter.FileNameBuffer.size() > kFileNameBufferSize ||
      s.Filter.CommandBuffer.size() > kCommandBufferSize || s.Filter.ColourBuffer.size() > kColourBufferSize ||
      s.Filter.PromptBuffer.size() > kPromptBufferSize)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t flags = data[0];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  {
    DoorState s;
    s.Mode.LocalMode = true;
    s.Mode.Terminal.Ansi = flags & 1;
    s.Mode.Terminal.Avatar = flags & 2;
    s.Filter.BacktickCodesOn = !(flags & 4);
    s.Filter.TextMacrosOn = !(flags & 8);
    SetByte(s.Records.Config.Span(), config::AllowCtrlX, flags & 16 ? 1 : 0);
    FuzzSink sink(s);
    // What the output channel sends past the filter unchanged must be just that: each
    // character its own text, no stage left holding anything (checked on a probe whose
    // stages are as idle as the run says the real ones are).
    DoorState probe;
    probe.Filter.BacktickCodesOn = s.Filter.BacktickCodesOn;
    probe.Filter.TextMacrosOn = s.Filter.TextMacrosOn;
    FuzzSink probeSink(probe);
    std::size_t checkedTo = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
      const char c = text[at];
      if (at >= checkedTo) {
        const std::size_t plain = FilterPlainRun(s.Filter, text.substr(at));
        for (std::size_t i = at; i < at + plain; ++i)
          if (FilterCharWith(probe.Filter, probe.Display, probe.Mode, probe.Records, probe.Edges.CurrentAttr,
                             probe.Term.Mirror, static_cast<std::uint8_t>(text[i]),
                             probeSink) != std::string(1, text[i]) ||
              !MacroStageIdle(probe.Filter) || !probe.Filter.CodeBuffer.empty())
            std::abort();
        checkedTo = at + std::max<std::size_t>(plain, 1);
      }
      for (char a :
           AvatarCollect(s.Mode, s.Records, s.Link, s.Term, s.Channels, s.Edges, static_cast<std::uint8_t>(c))) {
        const std::string out = FilterCharWith(s.Filter, s.Display, s.Mode, s.Records, s.Edges.CurrentAttr,
                                               s.Term.Mirror, static_cast<std::uint8_t>(a), sink);
        if (out.size() > 255) std::abort();
        for (char o : out) AnsiLocalChar(s.Term, s.Edges, static_cast<std::uint8_t>(o));
      }
      CheckBuffers(s);
    }
    (void)RunBacktickCodes(s.Filter, s.Mode, s.Edges.CurrentAttr, s.Term.Mirror, text.substr(0, 255), sink);
  }
  {
    DoorState s;
    s.Mode.LocalMode = true;
    SetWord(s.Records.ExitInfo.Span(), exitinfo::ScreenLength, static_cast<std::uint16_t>(flags >> 3));
    s.Keys.RemoteKeys = std::string(text.substr(0, std::min<std::size_t>(text.size(), 8)));
    FuzzHost host(s, text);
    host.prompt_ = std::string(text.substr(0, std::min<std::size_t>(text.size(), flags & 7)));
    (void)DisplayFileWith(s.Display, s.Keys, s.Mode, s.Paths, s.Records, s.Edges.CurrentAttr, host, "F",
                          flags & 32 ? "sS" : "", 1);
    if (s.Display.DisplayActive || s.Display.DisplayDepth != 0) std::abort();
  }
  return 0;
}
