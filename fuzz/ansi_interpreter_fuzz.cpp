// The local ANSI interpreter over arbitrary bytes, fed in two writes (a sequence may be cut
// anywhere), with insert mode and the status bar's smaller window chosen by the first byte.
// A write outside the screen buffer or the parameter store is the sanitizer's to find; a
// cursor outside the window or a parameter number past the store aborts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "kit/term/ansi_interpreter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::uint8_t options = data[0];
  quiv::AnsiState state;
  quiv::CellScreen screen;
  if (options & 2) screen.Window(1, 1, 80, 23);
  if (options & 4) screen.Window(10, 5, 60, 20);
  std::uint8_t current = data[1];
  std::uint8_t remote = data[1];
  std::uint8_t insert = options & 1;
  const std::span<const std::uint8_t> text(data + 3, size - 3);
  const std::size_t cut = text.empty() ? 0 : data[2] % (text.size() + 1);
  quiv::AnsiInterpreter interp(state, screen, current, remote, insert);
  interp.Feed(text.first(cut));
  if (options & 8) {
    for (std::uint8_t b : text.subspan(cut)) interp.Feed(b);
  } else {
    interp.Feed(text.subspan(cut));
  }
  if (screen.CursorX() < screen.WindowLeft() || screen.CursorX() > screen.WindowRight() ||
      screen.CursorY() < screen.WindowTop() || screen.CursorY() > screen.WindowBottom())
    std::abort();
  if (state.AnsiParamIndex > quiv::kAnsiParamCount + 1) std::abort();
  if (state.AnsiParams[0] != 0) std::abort();
  return 0;
}
