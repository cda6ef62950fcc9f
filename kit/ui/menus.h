// Menus for the caller: a pop-up menu drawn over the screen, and a hot-key menu shown from a
// display file.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "kit/bbsfiles/call_slices.h"
#include "kit/comm/link_slice.h"
#include "kit/input/input_slices.h"
#include "kit/input/key_input.h"  // the key stream the menus read
#include "kit/input/key_parts.h"
#include "kit/term/term_slices.h"
#include "kit/text/text_slices.h"
#include "kit/ui/menu_layout.h"
#include "kit/util/door_edges.h"

namespace quiv {

/// Where a pop-up menu goes, what it highlights first and how it looks.
struct PopupOptions {
  int Column = 0;    ///< the box's first column, absolute; 0 centres it across
  int Row = 0;       ///< its first row; 0 centres it up and down
  int Selected = 0;  ///< the item highlighted first
  MenuLook Look;     ///< lines and colours
};

/// Shows items in a framed box with the title in its top line and returns the index of the
/// item chosen, or -1 when the caller (or sysop) pressed Esc. Up/Down (round at the ends),
/// Home/End and PgUp/PgDn move the highlight, Enter takes it, an item's hot letter
/// (MenuHotKey, either case, code page 437's accented letters too) takes that item at once.
/// Each move sends only the two rows that changed. At the end the cells the box covered, the
/// cursor and the colour are put back. The box stays inside the text window, column 80 left free; items past its height
/// scroll. A plain caller gets the items as lines ("[K] text") and a hot letter, Enter (the first selected item) or Esc
/// answers. No items: -1 at once. The menu reads keys as the input does (its KeyParts) and paints as PaintBlock does.
int PopupMenu(const KeyParts& input, ScreenSlice& screen, OutputSlice& out, FilterSlice& filter,
              const std::vector<MenuItem>& items, std::string_view title = {}, const PopupOptions& options = {});

/// Shows the display file name (found as DisplayFile finds it, not paged) and returns the
/// first key of menuKeys the caller or sysop presses, in upper case; letters count in either
/// case, code page 437's accented ones too ("\x8E", Ä, takes "\x84", ä, as well). A key
/// pressed while the file is still going out is taken at once: the rest of the file is not
/// sent. Returns 0 when no such display file exists (nothing is waited for).
std::uint8_t HotKeyMenu(const KeyParts& input, DisplaySlice& display, const CallPaths& paths,
                        std::string_view name, std::string_view menuKeys);

}  // namespace quiv
