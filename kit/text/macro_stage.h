// The macro stage over the door's parts: FilterChar's second stage and the values of ^F and
// ^K pairs measured or shown. The stage itself is kit/text/macro_expander.h.
#pragma once

#include <cstdint>
#include <string>

#include "kit/bbsfiles/call_slices.h"
#include "kit/term/local_mirror.h"
#include "kit/text/macro_expander.h"
#include "kit/text/text_slices.h"

namespace quiv {

// The stage's slice over the filter, the display running, the call and the colour text is
// written in (which ^K[ and a prompt's codes change in place).
MacroSlice MacroSliceOf(FilterSlice& filter, const DisplaySlice& display, const CallMode& mode,
                        CallRecords& records, HeldByte& attr);

std::string MacroStage(FilterSlice& filter, const DisplaySlice& display, const CallMode& mode, CallRecords& records,
                       HeldByte& attr, LocalMirror& mirror, std::uint8_t ch, TextSink& sink);
std::string CallerMacro(FilterSlice& filter, const DisplaySlice& display, const CallMode& mode, CallRecords& records,
                        HeldByte& attr, LocalMirror& mirror, char ch, TextSink& sink);
std::string SystemMacro(FilterSlice& filter, const DisplaySlice& display, const CallMode& mode, CallRecords& records,
                        HeldByte& attr, LocalMirror& mirror, char ch, TextSink& sink);

}  // namespace quiv
