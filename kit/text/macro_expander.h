// The RemoteAccess macro stage of FilterChar: ^F (caller data) and ^K (system data) pairs
// become their values, ^A ^G ^W ^X ^Z act, and the argument macros (^K! file, ^X command,
// ^K[ colour, ^K] prompt) collect their text in DoorState's buffers across writes. What
// comes back is written unchanged: it is not filtered again.
#pragma once

#include <cstdint>
#include <string>

#include "kit/core/door_state.h"
#include "kit/text/text_sink.h"

namespace quiv {

inline constexpr std::size_t kFileNameBufferSize = 81;
inline constexpr std::size_t kCommandBufferSize = 81;
inline constexpr std::size_t kColourBufferSize = 3;
inline constexpr std::size_t kPromptBufferSize = 4;

std::string MacroStage(DoorState& s, std::uint8_t ch, TextSink& sink);

// The value of ^F ch and ^K ch (ch already upper-cased); empty for letters without a macro.
std::string CallerMacro(DoorState& s, char ch, TextSink& sink);
std::string SystemMacro(DoorState& s, char ch, TextSink& sink);

}  // namespace quiv
