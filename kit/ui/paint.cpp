#include "kit/ui/paint.h"

#include <exception>

#include "kit/term/door_output.h"
#include "kit/term/remote_encoder.h"
#include "kit/ui/paint_plan.h"

namespace quiv {

namespace {

void SetColour(const CallMode& mode, LinkSlice& link, ScreenSlice& screen, DoorEdges& edges, std::uint8_t attr) {
  edges.CurrentAttr = attr;
  edges.Screen.TextAttr = attr;
  SendAttribute(mode, link, screen, edges);
}

}  // namespace

bool CanPaint(const CallMode& mode) { return mode.Terminal.Codes(); }

void PaintBlock(const CallMode& mode, const CallRecords& records, LinkSlice& link, ScreenSlice& screen,
                OutputSlice& out, DoorEdges& edges, FilterSlice& filter, const CellBlock& block) {
  if (!CanPaint(mode)) return;
  const TerminalKind kind = mode.Terminal.Kind();
  const int lastColumn = CellScreen::kColumns - 1;
  const int lastRow = edges.Screen.WindowBottom();
  // The cells are glyphs, not text for the filter: a backtick or ^F in a menu item shows.
  const bool backticks = filter.BacktickCodesOn, macros = filter.TextMacrosOn;
  filter.BacktickCodesOn = false;
  filter.TextMacrosOn = false;
  for (const PaintRun& run : PlanPaint(edges.Screen, block, kind, lastColumn, lastRow, screen.RemoteAttr)) {
    MoveCursor(mode, records, link, screen, out, edges, static_cast<std::uint8_t>(run.Column),
               static_cast<std::uint8_t>(run.Row));
    std::size_t from = 0;
    while (from < run.Chars.size()) {
      std::size_t to = from;
      while (to < run.Chars.size() && run.Attrs[to] == run.Attrs[from]) ++to;
      SetColour(mode, link, screen, edges, run.Attrs[from]);
      std::string_view piece = std::string_view(run.Chars).substr(from, to - from);
      // A write that starts "`C:" is centred by the output channel whatever the codes; a
      // backtick written on its own cannot start one.
      if (piece.front() == '`') {
        Write(out, piece.substr(0, 1));
        piece.remove_prefix(1);
      }
      if (!piece.empty()) Write(out, piece);
      from = to;
    }
  }
  filter.BacktickCodesOn = backticks;
  filter.TextMacrosOn = macros;
}

void DrawBox(const CallMode& mode, const CallRecords& records, LinkSlice& link, ScreenSlice& screen,
             OutputSlice& out, DoorEdges& edges, FilterSlice& filter, int left, int top, int width, int height,
             const BoxLook& look, std::string_view title) {
  PaintBlock(mode, records, link, screen, out, edges, filter, BoxBlock(left, top, width, height, look, title));
}

ScreenWindow::ScreenWindow(const CallMode& mode, const CallRecords& records, LinkSlice& link, ScreenSlice& screen,
                           OutputSlice& out, DoorEdges& edges, FilterSlice& filter, int left, int top, int width,
                           int height, const BoxLook& look, std::string_view title)
    : parts_{mode, records, link, screen, out, edges},
      filter_(filter),
      under_(CopyBlock(edges.Screen, left, top, width, height)),
      cursorX_(edges.Screen.WhereX()),
      cursorY_(edges.Screen.WhereY()),
      attr_(edges.CurrentAttr),
      unwinding_(std::uncaught_exceptions()) {
  DrawBox(mode, records, link, screen, out, edges, filter, left, top, width, height, look, title);
}

// The door's end unwinds through here as an exception: nothing is painted on that way out.
ScreenWindow::~ScreenWindow() {
  if (std::uncaught_exceptions() > unwinding_) return;
  Close();
}

void ScreenWindow::Close() {
  if (!open_) return;
  open_ = false;
  const RoadParts& p = parts_;
  PaintBlock(p.Mode, p.Records, p.Link, p.Screen, p.Out, p.Edges, filter_, under_);
  MoveCursor(p.Mode, p.Records, p.Link, p.Screen, p.Out, p.Edges, static_cast<std::uint8_t>(cursorX_),
             static_cast<std::uint8_t>(cursorY_));
  SetColour(p.Mode, p.Link, p.Screen, p.Edges, attr_);
}

}  // namespace quiv
