// FilterChar wires the two stages to the kit: the sink below carries their effects out
// through the remote encoders, the port, key input, prompts and the BBS's files.
#include "kit/text/filter.h"

#include <array>

#include "base/byte_scan.h"
#include "kit/comm/fossil.h"
#include "kit/input/key_input.h"
#include "kit/res/formatting.h"
#include "kit/res/language.h"
#include "kit/term/remote_encoder.h"
#include "kit/term/screen_save.h"
#include "kit/text/backtick_stage.h"
#include "kit/text/display_file.h"
#include "kit/text/encoder_sink.h"
#include "kit/text/macro_data.h"
#include "kit/text/macro_stage.h"
#include "kit/util/screen_helpers.h"
#include "kit/util/strings.h"
#include "platform/clock.h"

namespace quiv {
namespace {

constexpr std::uint8_t kCtrlF = 0x06;
constexpr std::uint8_t kCtrlK = 0x0B;

// For each setting of the two stages (bit 0 backtick codes, bit 1 macros), the bytes one
// of them takes. A table keeps the scan free of branches the text could mispredict.
// The bytes a plain run stops at, by mode (bit 0 backtick codes, bit 1 macros).
struct StopBytes {
  std::array<std::uint8_t, 8> Bytes{};
  std::size_t Count = 0;
};
consteval std::array<StopBytes, 4> MakeStopBytes() {
  std::array<StopBytes, 4> stops{};
  for (std::size_t mode = 0; mode < stops.size(); ++mode)
    for (std::size_t ch = 0; ch < 256; ++ch)
      if (((mode & 1) != 0 && ch == '`') || ((mode & 2) != 0 && IsMacroControl(static_cast<std::uint8_t>(ch))))
        stops[mode].Bytes[stops[mode].Count++] = static_cast<std::uint8_t>(ch);
  return stops;
}

class DoorTextSink final : public EncoderSink {
 public:
  explicit DoorTextSink(TextState& s) : EncoderSink(s), door_(s) {}

  void WaitForEnter() override { WaitForKeyIn(door_, "\r"); }
  void RingBell() override { SendRemoteChar(door_, 0x07); }
  void PauseOneSecond() override { Pause(door_, 1000); }
  void HangUp() override { SetDtr(door_, false); }
  void ShowFile(std::string_view name, std::string_view abortKeys, std::uint8_t paging) override {
    DisplayFile(door_, name, abortKeys, paging);
  }
  void RunMacroCommand(std::string_view command) override {
    SavedRegion saved = SaveRegion(door_, 1, 1, 80, 25);
    door_.Screen.ClrScr();
    door_.Events->CommandRequested(command);
    RestoreRegion(door_, std::move(saved));
  }

  std::string Prompt(std::uint16_t number) override { return GetPrompt(door_, number); }
  std::string FormatDate(std::string_view date, std::uint8_t layout) override {
    return quiv::FormatDate(door_, door_, date, layout);
  }
  std::string FlagString(std::uint8_t flags) override { return quiv::FlagString(flags); }
  std::string TimeNow() override { return TimeString(door_, false, false); }
  std::string DateNow() override { return DateString(door_); }
  int DayOfWeek() override { return door_.Clock->Now().DayOfWeek; }
  std::optional<MsgInfoTotals> MessageTotals() override { return ReadMessageTotals(door_); }
  std::optional<long> UserCount() override { return ReadUserCount(door_); }
  std::string GroupName(GroupKind kind, std::uint16_t group) override {
    return ReadGroupName(door_, kind, group);
  }

 private:
  TextState& door_;
};

}  // namespace

void EncoderSink::SendAttribute() { quiv::SendAttribute(s_); }
void EncoderSink::SetTextColour(std::uint8_t colour) { quiv::SetTextColour(s_, colour); }
void EncoderSink::SetTextBackground(std::uint8_t colour) { quiv::SetTextBackground(s_, colour); }
void EncoderSink::SetHighVideo() { quiv::SetHighVideo(s_); }
void EncoderSink::SetLowVideo() { quiv::SetLowVideo(s_); }
void EncoderSink::MoveCursor(std::uint8_t column, std::uint8_t row) { quiv::MoveCursor(s_, column, row); }
void EncoderSink::ClearEol() { quiv::ClearEol(s_); }
void EncoderSink::ClearScreen() { quiv::ClearScreen(s_); }
void EncoderSink::RepeatChar(std::uint8_t ch, std::uint8_t count) { quiv::RepeatChar(s_, ch, count); }
int EncoderSink::CursorColumn() { return quiv::CursorColumn(s_); }
int EncoderSink::CursorRow() { return quiv::CursorRow(s_); }

std::string FilterCharWith(FilterSlice& filter, const DisplaySlice& display, const CallMode& mode,
                           CallRecords& records, HeldByte& attr, LocalMirror& mirror, std::uint8_t ch,
                           TextSink& sink) {
  if (auto text = BacktickStage(filter, mode, attr, mirror, ch, sink)) return *text;
  return MacroStage(filter, display, mode, records, attr, mirror, ch, sink);
}

std::string MacroPairTextWith(FilterSlice& filter, const DisplaySlice& display, const CallMode& mode,
                              CallRecords& records, HeldByte& attr, LocalMirror& mirror, std::uint8_t control,
                              std::uint8_t next, TextSink& sink) {
  const char key = UpCaseChar(static_cast<char>(next));
  if (control == kCtrlF) return CallerMacro(filter, display, mode, records, attr, mirror, key, sink);
  if (control != kCtrlK) return {};
  // The ^K macros that act rather than stand for text.
  if (std::string_view("X[\\]!").find(key) != std::string_view::npos) return {};
  return SystemMacro(filter, display, mode, records, attr, mirror, key, sink);
}

std::string MacroPairText(TextState& s, std::uint8_t control, std::uint8_t next) {
  DoorTextSink sink(s);
  return MacroPairTextWith(s, s, s, s, s.CurrentAttr, s.Mirror, control, next, sink);
}

std::size_t FilterPlainRun(const FilterSlice& filter, std::string_view text) {
  const bool backticks = filter.BacktickCodesOn;
  const bool macros = filter.TextMacrosOn;
  if ((backticks && !filter.CodeBuffer.empty()) || (macros && !MacroStageIdle(filter))) return 0;
  static constexpr std::array<StopBytes, 4> kStops = MakeStopBytes();
  const StopBytes& stops = kStops[(backticks ? 1 : 0) | (macros ? 2 : 0)];
  return FirstOf(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), stops.Bytes.data(), stops.Count);
}

std::string FilterChar(TextState& s, std::uint8_t ch) {
  DoorTextSink sink(s);
  return FilterCharWith(s, s, s, s, s.CurrentAttr, s.Mirror, ch, sink);
}

namespace {
// Each control/next pair is replaced by the text it stands for, put in front of the text.
// It is only measured here: a pair passed through the filter would act twice (hang up, wait,
// or open an argument buffer that then swallows the real output). Only what stood in the
// text is searched, never what was put in front: a value that holds the control character
// again cannot make the search go round forever.
template <typename PairText>
std::string ReplacePairs(std::string text, char control, const PairText& pairText) {
  std::string front;
  for (std::size_t i; (i = text.find(control)) != std::string::npos;) {
    std::string result;
    if (i + 1 < text.size()) {
      result = pairText(static_cast<std::uint8_t>(control), static_cast<std::uint8_t>(text[i + 1]));
      text.erase(i, 2);
    } else {
      text.erase(i, 1);
    }
    front = result + front;
  }
  return front + text;
}
}  // namespace

std::string ReplaceMacroPairsWith(FilterSlice& filter, const DisplaySlice& display, const CallMode& mode,
                                  CallRecords& records, HeldByte& attr, LocalMirror& mirror, std::string text,
                                  TextSink& sink) {
  // With the macros off the filter hands ^F and ^K back unchanged; the pairs are then the
  // two characters they show as, and replacing them would never end.
  if (!filter.TextMacrosOn) return text;
  const auto pairText = [&](std::uint8_t control, std::uint8_t next) {
    return MacroPairTextWith(filter, display, mode, records, attr, mirror, control, next, sink);
  };
  text = ReplacePairs(std::move(text), 0x06, pairText);  // ^F
  return ReplacePairs(std::move(text), 0x0B, pairText);  // ^K
}

std::string ReplaceMacroPairs(TextState& s, std::string text) {
  DoorTextSink sink(s);
  return ReplaceMacroPairsWith(s, s, s, s, s.CurrentAttr, s.Mirror, std::move(text), sink);
}

}  // namespace quiv
