// OutputStages: the stages on the road of a character that belong to the layers above the
// screen's: the input poll (type-ahead, hot keys, the watchdog) the output runs after each
// piece, a display's abort keys looked for between characters, the keys of a line being
// read, and the text filter (backtick codes, text macros). The top layer implements them
// over the whole state (kit/core/kit_stages.h), so the output need not include those layers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quiv {

struct TermState;

// The filter's two stages, each on or off.
struct FilterSwitches {
  bool BacktickCodes = true;
  bool TextMacros = true;
};

class OutputStages {
 public:
  virtual ~OutputStages() = default;
  // The input poll; true when a key waits.
  virtual bool KeyAvailable(TermState& s) = 0;
  // A key waits while a display has abort keys: taken, and an abort key marks the abort.
  virtual void CheckAbortKey(TermState& s) = 0;
  // A display's abort keys are set; and one of them has aborted it.
  virtual bool AbortKeysSet(const TermState& s) = 0;
  virtual bool DisplayAborted(const TermState& s) = 0;
  // The next key of a line being read: its character, 0 for an extended key.
  virtual std::uint8_t LineKey(TermState& s) = 0;
  // How much of text (plain for AVATAR) the filter passes unchanged; one character through it.
  virtual std::size_t FilterPlainRun(const TermState& s, std::string_view text) = 0;
  virtual std::string FilterChar(TermState& s, std::uint8_t ch) = 0;
  // The text with the filter's macro pairs replaced by what they stand for (unchanged with
  // the macros off), to measure a piece to be centred.
  virtual std::string ReplaceMacroPairs(TermState& s, std::string text) = 0;
  // Switches the filter's stages; what they were.
  virtual FilterSwitches SwitchFilter(TermState& s, FilterSwitches on) = 0;
};

}  // namespace quiv
