// LocalMirror: the local screen drawn only when someone looks at it. The output is only
// kept: the screen replays it (CellScreen::Sync) before anything it could have changed is
// read or written, the cells, the cursor, the window, the colours (HeldByte) or insert mode,
// so a shown screen's next draw, a monitor that attaches, the status bar, a screen save, a
// window or the door's own cursor and colour reads see what drawing at once would have left.
// While the sysop's screen is shown (a terminal, or a monitor client attached), text with a
// bell in it is drawn at once: the bell rings after the write it is in.
// A clear of the whole window (ESC [2J) drops what came before it; past kMaxHeld bytes
// without one, the kept output is drawn and keeping starts again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "base/scoped_count.h"
#include "kit/util/cell_screen.h"

namespace quiv {

struct ScreenSlice;
struct DoorEdges;

class LocalMirror final : public ScreenBacklog {
 public:
  static constexpr std::size_t kMaxHeld = 64 * 1024;

  LocalMirror() = default;
  // A copy of the door's state holds nothing back (its screen is a copy of the drawn one).
  LocalMirror(const LocalMirror&) {}
  LocalMirror& operator=(const LocalMirror&) { return *this; }
  ~LocalMirror() = default;

  void Replay() override;
  std::size_t HeldBytes() const { return held_.size(); }

  // While a core works on the colours or insert mode in place (AVATAR codes, the filter's
  // stages), output is drawn at once: a reference to the byte must not go stale under it.
  class DrawNow {
   public:
    explicit DrawNow(LocalMirror& m) : count_(m.drawNow_) {}

   private:
    ScopedCount<int> count_;
  };

 private:
  friend void ShowLocal(ScreenSlice& screen, DoorEdges& edges, std::span<const std::uint8_t> text);
  void Hold(ScreenSlice& screen, DoorEdges& edges, std::span<const std::uint8_t> text);
  bool DropBeforeClear(ScreenSlice& screen, DoorEdges& edges, std::size_t clearAt);
  void Scan(std::size_t from);

  // The screen the held text is for (the interpreter's state, and the cells it draws on).
  ScreenSlice* screen_ = nullptr;
  DoorEdges* edges_ = nullptr;
  std::vector<std::uint8_t> held_;
  // The held text holds a sequence that cannot be skipped by a later clear: a saved cursor
  // (it outlives the clear) or a colour set from an earlier sequence's parameters.
  bool keepsState_ = false;
  std::size_t scannedTo_ = 0;  // held_ is scanned up to here (an unfinished sequence waits)
  int drawNow_ = 0;
};

// The local ANSI interpreter's entry for text that goes to the caller too: kept (LocalMirror)
// until someone looks; drawn now when it rings a bell someone can hear.
void ShowLocal(ScreenSlice& screen, DoorEdges& edges, std::span<const std::uint8_t> text);

}  // namespace quiv
