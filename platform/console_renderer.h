// ConsoleRenderer: turns the 4000-byte cell buffer into the bytes that bring a UTF-8
// terminal from what it shows to what the buffer holds: only changed cells, CP437 glyphs
// as UTF-8, attributes as SGR. A terminal of fewer than 25 rows shows the screen's bottom
// rows, so that the status bar stays whole; a note can stand over its top row a while.
// Pure: the console writes the bytes and decides when.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace quiv::platform {

class ConsoleRenderer {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;
  static constexpr int kBytes = kColumns * kRows * 2;

  // Empty when neither a cell nor the cursor (1-based, absolute) changed.
  std::string Frame(std::span<const std::uint8_t, kBytes> cells, int cursorX, int cursorY);
  // The terminal's contents are unknown (first frame, after a child program, a resize):
  // the next frame clears and draws every cell.
  void Invalidate() { valid_ = false; }
  // The terminal's height (0: not known, taken as 25). With fewer than 25 rows the screen's
  // top rows are the ones not shown; the cursor in one of them stands on the top row.
  void SetRows(int rows);
  int HiddenRows() const { return hidden_; }
  // A line of code page 437 text (cut at 80 columns) shown over the terminal's top row, in
  // place of the screen's row there, until ClearNote.
  void SetNote(std::string_view text);
  void ClearNote();
  bool HasNote() const { return !note_.empty(); }

  // SGR for a PC attribute: colour numbers through the ANSI colour order, bright
  // foreground as 90-97, blink as 5.
  static std::string Sgr(std::uint8_t attr);

 private:
  std::array<std::uint8_t, kBytes> shown_{};
  bool valid_ = false;
  int shownX_ = 0, shownY_ = 0;
  int termAttr_ = -1;  // the SGR the terminal is in; -1 = unknown
  int hidden_ = 0;     // the screen's rows above the terminal's top
  std::string note_;   // empty: none
};

}  // namespace quiv::platform
