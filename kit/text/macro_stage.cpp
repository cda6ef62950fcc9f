#include "kit/text/macro_stage.h"

#include "kit/term/local_mirror.h"
#include "kit/text/backtick_stage.h"

namespace quiv {

namespace {
MacroSlice SliceOf(TextState& s, std::uint8_t& attr) {
  return {s.TextMacrosOn,    s.CtrlFPending,  s.CtrlKPending,   s.FileNameBuffer,       s.CommandBuffer,
          s.ColourBuffer,    s.PromptBuffer,  s.MacroDisplayKeys, s.MacroDisplayPaging, s.BacktickCodesOn,
          BacktickSlice{s.CodeBuffer, attr, s.AnsiOn || s.AvatarOn}, attr, s.DisplayActive, s.DisplayPaging,
          s.ExitInfo,        s.Config,        s.LanguageRec,    s.LocalMode,            s.NodeNumber};
}
}  // namespace

// The stages work on the colour in place: output is drawn at once meanwhile (LocalMirror).
MacroSlice MacroSliceOf(TextState& s) { return SliceOf(s, s.CurrentAttr.Ref()); }

std::string MacroStage(TextState& s, std::uint8_t ch, TextSink& sink) {
  // Between macros the stage never touches the colour: what the screen is owed stays owed.
  if (MacroStageIdle(s)) return MacroStage(SliceOf(s, s.CurrentAttr.Unsynced()), ch, sink);
  LocalMirror::DrawNow now(s.Mirror);
  return MacroStage(MacroSliceOf(s), ch, sink);
}
// The view is only read here, and not its colour: nothing held back is drawn for it.
bool MacroStageIdle(const TextState& s) {
  auto& state = const_cast<TextState&>(s);
  return MacroStageIdle(SliceOf(state, state.CurrentAttr.Unsynced()));
}
std::string CallerMacro(TextState& s, char ch, TextSink& sink) {
  LocalMirror::DrawNow now(s.Mirror);
  return CallerMacro(MacroSliceOf(s), ch, sink);
}
std::string SystemMacro(TextState& s, char ch, TextSink& sink) {
  LocalMirror::DrawNow now(s.Mirror);
  return SystemMacro(MacroSliceOf(s), ch, sink);
}

}  // namespace quiv
