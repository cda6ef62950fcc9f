// Painting blocks of cells on both screens with the kit's own shortest codes, and framed
// windows that put back what they covered.
#pragma once

#include <cstdint>
#include <string_view>

#include "kit/term/remote_encoder.h"  // the encoders the painter uses
#include "kit/text/text_slices.h"
#include "kit/ui/box_layout.h"
#include "kit/ui/cell_block.h"
#include "kit/term/output_road.h"

namespace quiv {

/// True when the caller's terminal can have text placed anywhere (ANSI or AVATAR); a plain
/// caller gets no painted blocks, and the menus fall back to lines for it.
bool CanPaint(const CallMode& mode);

/// Brings both screens to the block. Only the cells that differ are sent, each run reached
/// with the shortest cursor move and colour code (paint_plan.h). Column 80 and the rows
/// under the text window are never painted: a write there wraps or scrolls the screen. The
/// cursor is left after the last cell written and the colour is that cell's. Backtick codes
/// and text macros in the cells are not acted on. A plain caller is sent nothing and the
/// local screen is left as the caller sees it.
// The painter's parts: the call's mode and records, the link, the caller's screen state and
// the output (the cursor moves, colours and cells), the edges (the local screen and its
// colour) and the filter (switched off while cells go out).
void PaintBlock(const CallMode& mode, const CallRecords& records, LinkSlice& link, ScreenSlice& screen,
                OutputSlice& out, DoorEdges& edges, FilterSlice& filter, const CellBlock& block);

/// Draws a frame of single or double lines with an optional centred title (box_layout.h),
/// its inside filled with spaces in look.Fill. Corners are absolute and 1-based.
void DrawBox(const CallMode& mode, const CallRecords& records, LinkSlice& link, ScreenSlice& screen,
             OutputSlice& out, DoorEdges& edges, FilterSlice& filter, int left, int top, int width, int height,
             const BoxLook& look = {}, std::string_view title = {});

/// A framed box drawn at once; Close (or the destructor, unless the door is ending) puts back the cells it covered on
/// both screens, the cursor and the colour. Text goes inside with MoveCursor and Write.
class ScreenWindow {
 public:
  /// Keeps what the rectangle (absolute, 1-based) covers, and draws the box (DrawBox) on it.
  ScreenWindow(const CallMode& mode, const CallRecords& records, LinkSlice& link, ScreenSlice& screen,
               OutputSlice& out, DoorEdges& edges, FilterSlice& filter, int left, int top, int width, int height,
               const BoxLook& look = {}, std::string_view title = {});
  ~ScreenWindow();
  ScreenWindow(const ScreenWindow&) = delete;
  ScreenWindow& operator=(const ScreenWindow&) = delete;
  /// Puts back what the window covered; a second Close does nothing.
  void Close();
  /// The first column inside the frame, absolute.
  int InsideLeft() const { return under_.Left + 1; }
  /// The first row inside the frame, absolute.
  int InsideTop() const { return under_.Top + 1; }

 private:
  // The painter's parts (PaintBlock), kept for Close.
  RoadParts parts_;
  FilterSlice& filter_;
  CellBlock under_;
  int cursorX_, cursorY_;
  std::uint8_t attr_;
  int unwinding_;
  bool open_ = true;
};

}  // namespace quiv
