// The backtick stage over the door's parts: FilterChar's first stage and the codes of a
// prompt a macro fetches, both idle while BacktickCodesOn is false. The stage itself is
// kit/text/backtick_filter.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kit/bbsfiles/call_slices.h"
#include "kit/term/local_mirror.h"
#include "kit/text/backtick_filter.h"
#include "kit/text/text_slices.h"

namespace quiv {

// The stage's slice: the filter's code buffer and the colour text is written in, which the
// A code changes in place.
BacktickSlice BacktickSliceOf(FilterSlice& filter, const CallMode& mode, HeldByte& attr);

// nullopt: ch is not taken (hand it to the macro stage).
std::optional<std::string> BacktickStage(FilterSlice& filter, const CallMode& mode, HeldByte& attr,
                                         LocalMirror& mirror, std::uint8_t ch, TextSink& sink);

// A prompt fetched by a macro, its codes carried out: a colour code would otherwise reach the
// caller as text.
std::string RunBacktickCodes(FilterSlice& filter, const CallMode& mode, HeldByte& attr, LocalMirror& mirror,
                             std::string_view text, TextSink& sink);

}  // namespace quiv
