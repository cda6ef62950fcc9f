/*
 * Binds the backtick filter to the door's state; with the codes off, characters are declined and
 * texts come back unchanged.
 */
#include "kit/text/backtick_stage.h"

namespace quiv {

// CodeBuffer and CurrentAttr are bound by reference, so a half-collected code survives between
// calls.
BacktickSlice BacktickSliceOf(TextState& s) { return {s.CodeBuffer, s.CurrentAttr, s.AnsiOn || s.AvatarOn}; }

std::optional<std::string> BacktickStage(TextState& s, std::uint8_t ch, TextSink& sink) {
  if (!s.BacktickCodesOn) return std::nullopt;
  return FeedBacktick(BacktickSliceOf(s), ch, sink);
}

std::string RunBacktickCodes(TextState& s, std::string_view text, TextSink& sink) {
  if (!s.BacktickCodesOn) return std::string(text);
  return RunBacktickCodes(BacktickSliceOf(s), text, sink);
}

}  // namespace quiv
