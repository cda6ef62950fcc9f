// The backtick stage over the door's state: FilterChar's first stage and the codes of a
// prompt a macro fetches, both idle while BacktickCodesOn is false. The stage itself is
// kit/text/backtick_filter.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kit/text/text_slices.h"
#include "kit/text/backtick_filter.h"

namespace quiv {

BacktickSlice BacktickSliceOf(TextState& s);

// nullopt: ch is not taken (hand it to the macro stage).
std::optional<std::string> BacktickStage(TextState& s, std::uint8_t ch, TextSink& sink);

// A prompt fetched by a macro, its codes carried out: a colour code would otherwise reach the
// caller as text.
std::string RunBacktickCodes(TextState& s, std::string_view text, TextSink& sink);

}  // namespace quiv
