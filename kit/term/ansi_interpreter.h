// The local ANSI interpreter: shows the door's output on the local 80x25 screen, carrying out
// the escape sequences it knows and following the colour an SGR sequence gives the caller's
// terminal (RemoteAttr). Local only: what the caller is sent is decided elsewhere.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "kit/util/cell_screen.h"

namespace quiv {

// The interpreter's state, kept across writes (a sequence may be split between them).
struct AnsiState {
  bool AnsiEscActive = false;
  // 1-based number of the parameter being collected; 0 before any digit or ";". Stops at
  // kAnsiParamCount + 1: parameters past the store are ignored.
  std::uint8_t AnsiParamIndex = 0;
  std::array<std::uint8_t, 101> AnsiParams{};  // 1..100 used
  // Every parameter above this one is 0, so "[" clears only what was written.
  std::uint8_t ParamsWritten = 0;
  std::uint8_t SavedCursorColumn = 0;
  std::uint8_t SavedCursorRow = 0;
  // Right after "[": a "?", "=" or ">" here opens a private sequence (ESC [?25l and the
  // like), which is read to its final byte and dropped, never shown.
  bool JustOpened = false;
  bool PrivateSequence = false;
};

inline constexpr int kAnsiParamCount = 100;

// Works on the caller's state and screen; cheap to make for each write.
class AnsiInterpreter {
 public:
  AnsiInterpreter(AnsiState& state, CellScreen& screen, std::uint8_t& currentAttr,
                  std::uint8_t& remoteAttr, const std::uint8_t& insertMode)
      : st_(state), screen_(screen), current_(currentAttr), remote_(remoteAttr),
        insert_(insertMode) {}

  void Feed(std::uint8_t ch);
  void Feed(std::span<const std::uint8_t> bytes);

 private:
  void Text(std::uint8_t ch);
  void StartSequence();
  void Sequence(std::uint8_t ch);
  bool WholeSequence(const std::uint8_t*& at, const std::uint8_t* end);
  void ClearParams();
  void Digit(std::uint8_t ch);
  void Command(std::uint8_t letter);
  void SelectGraphicRendition();
  int Count() const;  // p1, or 1 without parameters

  AnsiState& st_;
  CellScreen& screen_;
  std::uint8_t& current_;
  std::uint8_t& remote_;
  const std::uint8_t& insert_;
};

}  // namespace quiv
