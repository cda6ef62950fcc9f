// The filter chain over the door's parts: the backtick stage, then the macro stage; the
// plain-run scan the output road skips them by.
#include "kit/text/filter.h"
#include "kit/bbsfiles/call_slices.h"
#include "kit/text/text_slices.h"

#include <array>

#include "base/cp437_case.h"
#include "base/byte_scan.h"
#include "kit/text/backtick_stage.h"
#include "kit/text/macro_stage.h"
#include "kit/util/strings.h"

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

}  // namespace

std::string FilterCharWith(FilterSlice& filter, const DisplaySlice& display, const CallMode& mode,
                           CallRecords& records, HeldByte& attr, LocalMirror& mirror, std::uint8_t ch,
                           TextSink& sink) {
  if (auto text = BacktickStage(filter, mode, attr, mirror, ch, sink)) return *text;
  return MacroStage(filter, display, mode, records, attr, mirror, ch, sink);
}

std::string MacroPairTextWith(FilterSlice& filter, const DisplaySlice& display, const CallMode& mode,
                              CallRecords& records, HeldByte& attr, LocalMirror& mirror, std::uint8_t control,
                              std::uint8_t next, TextSink& sink) {
  const char key = Cp437Upper(static_cast<char>(next));
  if (control == kCtrlF) return CallerMacro(filter, display, mode, records, attr, mirror, key, sink);
  if (control != kCtrlK) return {};
  // The ^K macros that act rather than stand for text.
  if (std::string_view("X[\\]!").find(key) != std::string_view::npos) return {};
  return SystemMacro(filter, display, mode, records, attr, mirror, key, sink);
}

std::size_t FilterPlainRun(const FilterSlice& filter, std::string_view text) {
  const bool backticks = filter.BacktickCodesOn;
  const bool macros = filter.TextMacrosOn;
  if ((backticks && !filter.CodeBuffer.empty()) || (macros && !MacroStageIdle(filter))) return 0;
  static constexpr std::array<StopBytes, 4> kStops = MakeStopBytes();
  const StopBytes& stops = kStops[(backticks ? 1 : 0) | (macros ? 2 : 0)];
  return FirstOf(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), stops.Bytes.data(), stops.Count);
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

}  // namespace quiv
