// The backtick stage of FilterChar: codes such as `A7: or `G10,5: are collected in
// CodeBuffer (across writes) and carried out through the sink; whatever cannot be a code
// comes back as text. Characters the stage does not take go on to the macro stage. Pure: the
// stage over the door's state is kit/text/backtick_stage.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kit/text/text_sink.h"

namespace quiv {

inline constexpr std::size_t kCodeBufferSize = 10;

// The state the stage works on.
struct BacktickSlice {
  std::string& CodeBuffer;
  std::uint8_t& CurrentAttr;
  bool ColourCaller;  // the caller takes codes (CallerTerminal::Codes): the A code changes the local colour too
};

// nullopt: ch is not taken (hand it to the macro stage). Otherwise the text written in its
// place, often empty.
std::optional<std::string> FeedBacktick(BacktickSlice slice, std::uint8_t ch, TextSink& sink);

// Carries out the backtick codes of a whole text and returns the rest of it; a code left
// open at the end comes back as text. The slice's CodeBuffer is left alone: the text's codes
// are collected on their own.
std::string RunBacktickCodes(BacktickSlice slice, std::string_view text, TextSink& sink);

}  // namespace quiv
