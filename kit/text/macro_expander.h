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

// The control characters that act in the stage (^A ^F ^G ^K ^W ^X ^Z); every other byte
// is its own text while no pair or argument buffer is open.
constexpr bool IsMacroControl(std::uint8_t ch) {
  constexpr std::uint32_t kActing = 1u << 0x01 | 1u << 0x06 | 1u << 0x07 | 1u << 0x0B | 1u << 0x17 |
                                    1u << 0x18 | 1u << 0x1A;
  return ch < 32 && (kActing >> ch & 1u) != 0;
}
// No ^F or ^K pair half read and no argument buffer collecting.
bool MacroStageIdle(const DoorState& s);

// The value of ^F ch and ^K ch (ch already upper-cased); empty for letters without a macro.
std::string CallerMacro(DoorState& s, char ch, TextSink& sink);
std::string SystemMacro(DoorState& s, char ch, TextSink& sink);

}  // namespace quiv
