/*
 * Each call on the door's state is passed on to the overload working on a MacroSlice, through a
 * view built afresh by MacroSliceOf, so what the stage changes lands in the TextState itself.
 */
#include "kit/text/macro_stage.h"

#include "kit/text/backtick_stage.h"

namespace quiv {

MacroSlice MacroSliceOf(TextState& s) {
  // The values bind by position, so this order must match MacroSlice's members; swapping two
  // neighbours of one type would still compile.
  return {s.TextMacrosOn,    s.CtrlFPending,  s.CtrlKPending,   s.FileNameBuffer,       s.CommandBuffer,
          s.ColourBuffer,    s.PromptBuffer,  s.MacroDisplayKeys, s.MacroDisplayPaging, s.BacktickCodesOn,
          BacktickSliceOf(s), s.CurrentAttr,  s.DisplayActive,  s.DisplayPaging,        s.ExitInfo,
          s.Config,          s.LanguageRec,   s.LocalMode,      s.NodeNumber};
}

std::string MacroStage(TextState& s, std::uint8_t ch, TextSink& sink) { return MacroStage(MacroSliceOf(s), ch, sink); }
// The view is only read here.
bool MacroStageIdle(const TextState& s) { return MacroStageIdle(MacroSliceOf(const_cast<TextState&>(s))); }
std::string CallerMacro(TextState& s, char ch, TextSink& sink) { return CallerMacro(MacroSliceOf(s), ch, sink); }
std::string SystemMacro(TextState& s, char ch, TextSink& sink) { return SystemMacro(MacroSliceOf(s), ch, sink); }

}  // namespace quiv
