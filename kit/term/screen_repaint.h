// Painting the local screen's text rows on the caller's terminal again, for a door that goes
// on where it was after something covered its screen (the sysop chat). Pure: the cells and the
// terminal kind in, the bytes for the caller out; the edge sends them and sets RemoteAttr.
#pragma once

#include <cstdint>
#include <string>

#include "kit/term/remote_codes.h"
#include "kit/util/cell_screen.h"

namespace quiv {

struct RepaintEnd {
  int Column = 1;  // where the caller's cursor is left, 1-based
  int Row = 1;
  std::uint8_t Attr = 0x07;  // and in which colour
};

// Rows 1 to rows of screen for an ANSI or AVATAR terminal (plain text gets nothing): the
// screen cleared, each row's cells from its first to its last one that shows (a blank on black does
// not), each run of one colour after the shortest code for it. Column 80 of the last row is
// never written, so the terminal does not scroll. Cells of control codes (00h-1Fh, 7Fh) go
// out as blanks: sent as they are, the terminal would act on them.
std::string RepaintCodes(const CellScreen& screen, int rows, TerminalKind kind, RepaintEnd end);

}  // namespace quiv
