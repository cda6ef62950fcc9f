// The text stages' slices of the door's state: the filter (backtick codes and text macros)
// and the display file running.
#pragma once

#include <cstdint>
#include <string>


namespace quiv {

struct FilterSlice {
  // Backtick codes
  std::string CodeBuffer;  // up to 10
  bool BacktickCodesOn = true;
  // Text macros
  bool TextMacrosOn = true;
  bool CtrlFPending = false;
  bool CtrlKPending = false;
  std::string FileNameBuffer;  // up to 81
  std::string CommandBuffer;   // up to 81
  std::string ColourBuffer;    // up to 3
  std::string PromptBuffer;    // up to 4
  std::string MacroDisplayKeys = "sS";
  bool MacroDisplayPaging = true;
};

class DisplayHost;

struct DisplaySlice {
  // What displays go out through (kit/text/display_file.h): the door's own, which its
  // assembly makes over itself and sets here; never null once it has.
  DisplayHost* Out = nullptr;
  bool DisplayActive = false;
  std::uint8_t DisplayPaging = 0;
  std::uint8_t DisplayDepth = 0;  // displays running, nested ones included (bounds nesting)
};

}  // namespace quiv
