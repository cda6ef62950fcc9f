// The macro stage over the door's state: FilterChar's second stage and the values of ^F and
// ^K pairs measured or shown. The stage itself is kit/text/macro_expander.h.
#pragma once

#include <cstdint>
#include <string>

#include "kit/text/macro_expander.h"
#include "kit/text/text_slices.h"

namespace quiv {

MacroSlice MacroSliceOf(TextState& s);

std::string MacroStage(TextState& s, std::uint8_t ch, TextSink& sink);
bool MacroStageIdle(const TextState& s);
std::string CallerMacro(TextState& s, char ch, TextSink& sink);
std::string SystemMacro(TextState& s, char ch, TextSink& sink);

}  // namespace quiv
