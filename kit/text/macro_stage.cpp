#include "kit/text/macro_stage.h"

#include "kit/bbsfiles/call_slices.h"
#include "kit/text/backtick_stage.h"
#include "kit/text/text_slices.h"

namespace quiv {

namespace {
MacroSlice SliceOf(FilterSlice& f, const DisplaySlice& d, const CallMode& m, CallRecords& r, std::uint8_t& attr) {
  return {f.TextMacrosOn,    f.CtrlFPending,  f.CtrlKPending,     f.FileNameBuffer,       f.CommandBuffer,
          f.ColourBuffer,    f.PromptBuffer,  f.MacroDisplayKeys, f.MacroDisplayPaging,   f.BacktickCodesOn,
          BacktickSlice{f.CodeBuffer, attr, m.Terminal.Codes()}, attr, d.DisplayActive, d.DisplayPaging,
          r.ExitInfo,        r.Config,        r.LanguageRec,      m.LocalMode,            m.NodeNumber};
}
}  // namespace

// The stages work on the colour in place: output is drawn at once meanwhile (LocalMirror).
MacroSlice MacroSliceOf(FilterSlice& filter, const DisplaySlice& display, const CallMode& mode,
                        CallRecords& records, HeldByte& attr) {
  return SliceOf(filter, display, mode, records, attr.Ref());
}

std::string MacroStage(FilterSlice& filter, const DisplaySlice& display, const CallMode& mode, CallRecords& records,
                       HeldByte& attr, LocalMirror& mirror, std::uint8_t ch, TextSink& sink) {
  // Between macros the stage never touches the colour: what the screen is owed stays owed.
  if (MacroStageIdle(filter)) return MacroStage(SliceOf(filter, display, mode, records, attr.Unsynced()), ch, sink);
  LocalMirror::DrawNow now(mirror);
  return MacroStage(MacroSliceOf(filter, display, mode, records, attr), ch, sink);
}
std::string CallerMacro(FilterSlice& filter, const DisplaySlice& display, const CallMode& mode, CallRecords& records,
                        HeldByte& attr, LocalMirror& mirror, char ch, TextSink& sink) {
  LocalMirror::DrawNow now(mirror);
  return CallerMacro(MacroSliceOf(filter, display, mode, records, attr), ch, sink);
}
std::string SystemMacro(FilterSlice& filter, const DisplaySlice& display, const CallMode& mode, CallRecords& records,
                        HeldByte& attr, LocalMirror& mirror, char ch, TextSink& sink) {
  LocalMirror::DrawNow now(mirror);
  return SystemMacro(MacroSliceOf(filter, display, mode, records, attr), ch, sink);
}

}  // namespace quiv
