#include "kit/text/backtick_stage.h"

#include "kit/bbsfiles/call_slices.h"
#include "kit/text/text_slices.h"

namespace quiv {

// The stage works on the colour in place: output is drawn at once meanwhile (LocalMirror).
BacktickSlice BacktickSliceOf(FilterSlice& filter, const CallMode& mode, HeldByte& attr) {
  return {filter.CodeBuffer, attr.Ref(), mode.Terminal.Codes()};
}

std::optional<std::string> BacktickStage(FilterSlice& filter, const CallMode& mode, HeldByte& attr,
                                         LocalMirror& mirror, std::uint8_t ch, TextSink& sink) {
  if (!filter.BacktickCodesOn) return std::nullopt;
  // Outside a code the stage lets every character but a backtick by, touching nothing.
  if (filter.CodeBuffer.empty() && ch != '`') return std::nullopt;
  LocalMirror::DrawNow now(mirror);
  return FeedBacktick(BacktickSliceOf(filter, mode, attr), ch, sink);
}

std::string RunBacktickCodes(FilterSlice& filter, const CallMode& mode, HeldByte& attr, LocalMirror& mirror,
                             std::string_view text, TextSink& sink) {
  if (!filter.BacktickCodesOn) return std::string(text);
  LocalMirror::DrawNow now(mirror);
  return RunBacktickCodes(BacktickSliceOf(filter, mode, attr), text, sink);
}

}  // namespace quiv
