// TextFilter: the text filter of the output road as a value (the backtick stage, then the
// macro stage), made by the door's assembly over the parts the stages read and change and
// the sink their effects go to. The road calls it once a character that is not plain; the
// calls are direct and inline.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "kit/text/filter.h"

namespace quiv {

class TextFilter {
 public:
  TextFilter(FilterSlice& filter, const DisplaySlice& display, const CallMode& mode, CallRecords& records,
             HeldByte& attr, LocalMirror& mirror, TextSink& sink)
      : filter_(filter), display_(display), mode_(mode), records_(records), attr_(attr), mirror_(mirror), sink_(sink) {}

  // How many leading characters of text pass unchanged (FilterPlainRun).
  std::size_t PlainRun(std::string_view text) const { return FilterPlainRun(filter_, text); }
  // What one character becomes.
  std::string Char(std::uint8_t ch) {
    return FilterCharWith(filter_, display_, mode_, records_, attr_, mirror_, ch, sink_);
  }
  // The text a ^F or ^K pair stands for, measured without acting.
  std::string PairText(std::uint8_t control, std::uint8_t next) {
    return MacroPairTextWith(filter_, display_, mode_, records_, attr_, mirror_, control, next, sink_);
  }
  // The text with its macro pairs replaced by what they stand for.
  std::string ReplaceMacroPairs(std::string text) {
    return ReplaceMacroPairsWith(filter_, display_, mode_, records_, attr_, mirror_, std::move(text), sink_);
  }
  FilterSlice& Slice() { return filter_; }

 private:
  FilterSlice& filter_;
  const DisplaySlice& display_;
  const CallMode& mode_;
  CallRecords& records_;
  HeldByte& attr_;
  LocalMirror& mirror_;
  TextSink& sink_;
};

}  // namespace quiv
