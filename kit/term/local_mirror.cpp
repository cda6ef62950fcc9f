#include "kit/term/local_mirror.h"

#include <string_view>

#include "kit/term/term_slices.h"
#include "platform/console.h"

namespace quiv {

namespace {

LocalMirror::Context Capture(const TermState& s) {
  return {s.Screen.Where(), s.CurrentAttr, s.RemoteAttr, s.InsertMode};
}

void Put(TermState& s, const LocalMirror::Context& c) {
  s.Screen.MoveTo(c.Place);
  s.CurrentAttr = c.Current;
  s.RemoteAttr = c.Remote;
  s.InsertMode = c.Insert;
}

void Draw(TermState& s, std::span<const std::uint8_t> text) {
  AnsiInterpreter(s.Ansi, s.Screen, s.CurrentAttr, s.RemoteAttr, s.InsertMode).Feed(text);
}

void Follow(TermState& s, std::span<const std::uint8_t> text) {
  AnsiCursorScreen cursor(s.Screen);
  AnsiCursorTracker(s.Ansi, cursor, s.CurrentAttr, s.RemoteAttr, s.InsertMode).Feed(text);
}

// ESC [ 2 J clears the window whatever came before it: the ESC starts a sequence afresh and
// the "[" clears the parameters. Other spellings of the clear are merely held like text.
constexpr std::string_view kClear = "\x1B[2J";

bool Watched(const TermState& s) { return s.Console && !s.Console->IsHeadless(); }

}  // namespace

void LocalMirror::Restart(TermState& s) {
  start_ = Capture(s);
  startAnsi_ = s.Ansi;
}

void LocalMirror::Replay() {
  if (!owner_ || held_.empty()) return;
  TermState& s = *owner_;
  const Context live = Capture(s);
  const AnsiState liveAnsi = s.Ansi;
  Put(s, start_);
  s.Ansi = startAnsi_;
  Draw(s, held_);
  // The cells are now what drawing at once would have made; the rest was current all along.
  s.Ansi = liveAnsi;
  Put(s, live);
  held_.clear();
  if (held_.capacity() > 16 * 1024) held_ = {};  // a long display's buffer goes back
}

void LocalMirror::Hold(TermState& s, std::span<const std::uint8_t> text) {
  // Something other than held text moved the cursor or changed a colour or a mode since:
  // the held text is drawn under what it was written under, before the change.
  if (!held_.empty() && !(Capture(s) == end_)) s.Screen.Sync();
  if (held_.empty()) Restart(s);

  const std::string_view view(reinterpret_cast<const char*>(text.data()), text.size());
  const std::size_t clear = view.rfind(kClear);
  if (clear != std::string_view::npos && s.Screen.WindowLeft() == 1 &&
      s.Screen.WindowRight() == CellScreen::kColumns) {
    // Every cell the text before it could reach is cleared: it is followed, not kept.
    const std::size_t after = clear + kClear.size();
    Follow(s, text.first(after));
    if (s.Screen.Behind()) s.Screen.SetBacklog(nullptr);
    held_.clear();
    s.Screen.ClearWindowCells();
    Restart(s);
    text = text.subspan(after);
  }
  if (text.empty()) {
    end_ = Capture(s);
    return;
  }
  if (held_.size() + text.size() > kMaxHeld) {
    s.Screen.Sync();
    Restart(s);
    if (text.size() > kMaxHeld) return Draw(s, text);
  }
  Follow(s, text);
  held_.insert(held_.end(), text.begin(), text.end());
  owner_ = &s;
  s.Screen.SetBacklog(this);
  end_ = Capture(s);
}

void ShowLocal(TermState& s, std::span<const std::uint8_t> text) {
  if (text.empty()) return;
  if (Watched(s)) {
    s.Screen.Sync();
    return Draw(s, text);
  }
  s.Mirror.Hold(s, text);
}

}  // namespace quiv
