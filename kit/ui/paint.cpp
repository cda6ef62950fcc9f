#include "kit/ui/paint.h"

#include <exception>

#include "kit/term/door_output.h"
#include "kit/term/remote_encoder.h"
#include "kit/ui/paint_plan.h"

namespace quiv {

namespace {

void SetColour(TextState& s, std::uint8_t attr) {
  s.CurrentAttr = attr;
  s.Screen.TextAttr = attr;
  SendAttribute(s, s, s, s);
}

}  // namespace

bool CanPaint(const CallMode& mode) { return mode.AnsiOn || mode.AvatarOn; }

void PaintBlock(TextState& s, const CellBlock& block) {
  if (!CanPaint(s)) return;
  const TerminalKind kind = TerminalKindOf(s.AnsiOn, s.AvatarOn);
  const int lastColumn = CellScreen::kColumns - 1;
  const int lastRow = s.Screen.WindowBottom();
  // The cells are glyphs, not text for the filter: a backtick or ^F in a menu item shows.
  const bool backticks = s.BacktickCodesOn, macros = s.TextMacrosOn;
  s.BacktickCodesOn = false;
  s.TextMacrosOn = false;
  for (const PaintRun& run : PlanPaint(s.Screen, block, kind, lastColumn, lastRow, s.RemoteAttr)) {
    MoveCursor(s, s, s, s, s, s, static_cast<std::uint8_t>(run.Column), static_cast<std::uint8_t>(run.Row));
    std::size_t from = 0;
    while (from < run.Chars.size()) {
      std::size_t to = from;
      while (to < run.Chars.size() && run.Attrs[to] == run.Attrs[from]) ++to;
      SetColour(s, run.Attrs[from]);
      std::string_view piece = std::string_view(run.Chars).substr(from, to - from);
      // A write that starts "`C:" is centred by the output channel whatever the codes; a
      // backtick written on its own cannot start one.
      if (piece.front() == '`') {
        Write(s, piece.substr(0, 1));
        piece.remove_prefix(1);
      }
      if (!piece.empty()) Write(s, piece);
      from = to;
    }
  }
  s.BacktickCodesOn = backticks;
  s.TextMacrosOn = macros;
}

void DrawBox(TextState& s, int left, int top, int width, int height, const BoxLook& look,
             std::string_view title) {
  PaintBlock(s, BoxBlock(left, top, width, height, look, title));
}

ScreenWindow::ScreenWindow(TextState& s, int left, int top, int width, int height,
                           const BoxLook& look, std::string_view title)
    : s_(s),
      under_(CopyBlock(s.Screen, left, top, width, height)),
      cursorX_(s.Screen.WhereX()),
      cursorY_(s.Screen.WhereY()),
      attr_(s.CurrentAttr),
      unwinding_(std::uncaught_exceptions()) {
  DrawBox(s, left, top, width, height, look, title);
}

// The door's end unwinds through here as an exception: nothing is painted on that way out.
ScreenWindow::~ScreenWindow() {
  if (std::uncaught_exceptions() > unwinding_) return;
  Close();
}

void ScreenWindow::Close() {
  if (!open_) return;
  open_ = false;
  PaintBlock(s_, under_);
  MoveCursor(s_, s_, s_, s_, s_, s_, static_cast<std::uint8_t>(cursorX_), static_cast<std::uint8_t>(cursorY_));
  SetColour(s_, attr_);
}

}  // namespace quiv
