// FilterChar: the per-character text filter of the output road, the backtick stage and then
// the RemoteAccess macro stage. Returns what is written in place of ch (often empty).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "kit/bbsfiles/call_slices.h"
#include "kit/term/local_mirror.h"
#include "kit/text/text_sink.h"
#include "kit/text/text_slices.h"

namespace quiv {
// The chain over the door's parts, its effects and outside data through sink.
std::string FilterCharWith(FilterSlice& filter, const DisplaySlice& display, const CallMode& mode,
                           CallRecords& records, HeldByte& attr, LocalMirror& mirror, std::uint8_t ch,
                           TextSink& sink);
// How many leading characters of text the filter would hand back unchanged, one for one,
// with no effect: those can skip it. Stops before the first that either stage takes.
std::size_t FilterPlainRun(const FilterSlice& filter, std::string_view text);
// The text a ^F or ^K pair stands for, for measuring a write before it goes out: nothing
// acts (no hang-up, no wait, no argument buffer opens) and the filter's state is untouched,
// so that the real output afterwards is not disturbed. Empty for the acting ^K macros.
std::string MacroPairTextWith(FilterSlice& filter, const DisplaySlice& display, const CallMode& mode,
                              CallRecords& records, HeldByte& attr, LocalMirror& mirror, std::uint8_t control,
                              std::uint8_t next, TextSink& sink);
// The text with each ^F/^K pair replaced by what it stands for (unchanged with the macros
// off): what a piece to be centred shows.
std::string ReplaceMacroPairsWith(FilterSlice& filter, const DisplaySlice& display, const CallMode& mode,
                                  CallRecords& records, HeldByte& attr, LocalMirror& mirror, std::string text,
                                  TextSink& sink);

}  // namespace quiv
