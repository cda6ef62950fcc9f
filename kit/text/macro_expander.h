// The RemoteAccess macro stage of FilterChar: ^F (caller data) and ^K (system data) pairs
// become their values, ^A ^G ^W ^X ^Z act, and the argument macros (^K! file, ^X command,
// ^K[ colour, ^K] prompt) collect their text in the filter's buffers across writes. What
// comes back is written unchanged: it is not filtered again. Pure, on its MacroSlice (in
// quiv_text_pure); the stage over the door's state is kit/text/macro_stage.h.
#pragma once

#include <cstdint>
#include <string>

#include "kit/bbsfiles/config_layout.h"
#include "kit/bbsfiles/exit_info_layout.h"
#include "kit/bbsfiles/language_layout.h"
#include "kit/text/backtick_filter.h"
#include "kit/text/text_sink.h"

namespace quiv {

inline constexpr std::size_t kFileNameBufferSize = 81;
inline constexpr std::size_t kCommandBufferSize = 81;
inline constexpr std::size_t kColourBufferSize = 3;
inline constexpr std::size_t kPromptBufferSize = 4;

// The state the stage works on, named as in the door's state.
struct MacroSlice {
  // The filter's macro buffers and switches.
  bool& TextMacrosOn;
  bool& CtrlFPending;
  bool& CtrlKPending;
  std::string& FileNameBuffer;
  std::string& CommandBuffer;
  std::string& ColourBuffer;
  std::string& PromptBuffer;
  const std::string& MacroDisplayKeys;
  const bool& MacroDisplayPaging;
  // A prompt's backtick codes are carried out while these are on.
  const bool& BacktickCodesOn;
  BacktickSlice Backticks;
  // ^K[ sets the local colour.
  std::uint8_t& CurrentAttr;
  // A display file inside a display inherits its paging.
  const bool& DisplayActive;
  const std::uint8_t& DisplayPaging;
  // The call.
  ExitInfoImage& ExitInfo;
  ConfigImage& Config;
  LanguageRecImage& LanguageRec;
  const bool& LocalMode;
  const std::uint8_t& NodeNumber;
};

std::string MacroStage(const MacroSlice& s, std::uint8_t ch, TextSink& sink);

// The control characters that act in the stage (^A ^F ^G ^K ^W ^X ^Z); every other byte
// is its own text while no pair or argument buffer is open.
constexpr bool IsMacroControl(std::uint8_t ch) {
  constexpr std::uint32_t kActing = 1u << 0x01 | 1u << 0x06 | 1u << 0x07 | 1u << 0x0B | 1u << 0x17 |
                                    1u << 0x18 | 1u << 0x1A;
  return ch < 32 && (kActing >> ch & 1u) != 0;
}
// No ^F or ^K pair half read and no argument buffer collecting: over the stage's slice, or
// over the filter's own fields, which have the same names (looked at, nothing drawn for it).
template <class MacroBuffers>
bool MacroStageIdle(const MacroBuffers& s) {
  return !s.CtrlFPending && !s.CtrlKPending && s.FileNameBuffer.empty() && s.CommandBuffer.empty() &&
         s.ColourBuffer.empty() && s.PromptBuffer.empty();
}

// The value of ^F ch and ^K ch (ch already upper-cased); empty for letters without a macro.
std::string CallerMacro(const MacroSlice& s, char ch, TextSink& sink);
std::string SystemMacro(const MacroSlice& s, char ch, TextSink& sink);

}  // namespace quiv
