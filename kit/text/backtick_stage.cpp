#include "kit/text/backtick_stage.h"

#include "kit/term/local_mirror.h"

namespace quiv {

// The stage works on the colour in place: output is drawn at once meanwhile (LocalMirror).
BacktickSlice BacktickSliceOf(TextState& s) { return {s.CodeBuffer, s.CurrentAttr.Ref(), s.AnsiOn || s.AvatarOn}; }

std::optional<std::string> BacktickStage(TextState& s, std::uint8_t ch, TextSink& sink) {
  if (!s.BacktickCodesOn) return std::nullopt;
  // Outside a code the stage lets every character but a backtick by, touching nothing.
  if (s.CodeBuffer.empty() && ch != '`') return std::nullopt;
  LocalMirror::DrawNow now(s.Mirror);
  return FeedBacktick(BacktickSliceOf(s), ch, sink);
}

std::string RunBacktickCodes(TextState& s, std::string_view text, TextSink& sink) {
  if (!s.BacktickCodesOn) return std::string(text);
  LocalMirror::DrawNow now(s.Mirror);
  return RunBacktickCodes(BacktickSliceOf(s), text, sink);
}

}  // namespace quiv
