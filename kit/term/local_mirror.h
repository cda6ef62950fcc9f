// LocalMirror: the local screen's cells kept only while someone looks at them. With the
// sysop's screen shown (a terminal, or a monitor client attached) the output is drawn at
// once. Headless, the cursor, the colours and the interpreter's state still follow every
// byte (the door and the caller's codes depend on them), but the text is held back: the
// screen replays it before any of its cells is read or written (CellScreen::Sync), so a
// monitor that attaches, the status bar, a screen save or a window sees exactly what
// drawing at once would have left. A clear of the whole window drops what came before it;
// past kMaxHeld bytes without one, the held text is drawn and holding starts again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "kit/term/ansi_interpreter.h"
#include "kit/util/cell_screen.h"

namespace quiv {

struct TermState;

class LocalMirror final : public ScreenBacklog {
 public:
  static constexpr std::size_t kMaxHeld = 64 * 1024;

  LocalMirror() = default;
  // A copy of the door's state holds nothing back (its screen is a copy of the drawn cells).
  LocalMirror(const LocalMirror&) {}
  LocalMirror& operator=(const LocalMirror&) { return *this; }
  ~LocalMirror() = default;

  void Replay() override;
  std::size_t HeldBytes() const { return held_.size(); }

  // What the interpreter reads and leaves besides the cells.
  struct Context {
    CellScreen::Place Place;
    std::uint8_t Current, Remote, Insert;
    bool operator==(const Context&) const = default;
  };

 private:
  friend void ShowLocal(TermState& s, std::span<const std::uint8_t> text);
  void Hold(TermState& s, std::span<const std::uint8_t> text);
  void Restart(TermState& s);

  TermState* owner_ = nullptr;
  std::vector<std::uint8_t> held_;
  Context start_{};      // where the held text starts
  AnsiState startAnsi_;  // and the interpreter's state there
  Context end_{};        // where it left the screen: anything else moved since, it goes first
};

// The local ANSI interpreter's entry for text that goes to the caller too: drawn now while
// the sysop's screen is shown, held back (LocalMirror) while nobody looks.
void ShowLocal(TermState& s, std::span<const std::uint8_t> text);

}  // namespace quiv
