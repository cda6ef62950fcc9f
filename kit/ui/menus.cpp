#include "kit/ui/menus.h"

#include <string>

#include "base/cp437_case.h"

#include "kit/bbsfiles/call_slices.h"
#include "kit/comm/link_slice.h"
#include "kit/input/input_slices.h"
#include "kit/input/key_input.h"
#include "kit/term/door_output.h"
#include "kit/term/formatted_output.h"
#include "kit/term/remote_encoder.h"
#include "kit/term/term_slices.h"
#include "kit/text/display_file.h"
#include "kit/text/text_slices.h"
#include "kit/ui/cell_block.h"
#include "kit/ui/paint.h"
#include "kit/util/door_edges.h"

namespace quiv {

namespace {



std::vector<char> HotKeys(const std::vector<MenuItem>& items) {
  std::vector<char> keys;
  for (const MenuItem& item : items) keys.push_back(MenuHotKey(item));
  return keys;
}

// A plain caller's menu: one line per item, then one key.
int LineMenu(const KeyParts& input, OutputSlice& out, const std::vector<MenuItem>& items, std::string_view title,
             int selected) {
  // Title and items are the door's data (a caller's question among them): written as they
  // are, as the painted menu shows them.
  if (!title.empty()) WriteLiteral(out, std::string(title) + "\r\n");
  for (const MenuItem& item : items) {
    const char key = MenuHotKey(item);
    WriteLiteral(out, std::string("  [") + (key == 0 ? ' ' : key) + "] " + item.Text + "\r\n");
  }
  Write(out, "> ");
  MenuCursor cursor(HotKeys(items), static_cast<int>(items.size()), selected);
  for (;;) {
    const PcKey key = GetEditKey(input);
    if (key.Char == 0) continue;  // arrows move nothing the caller can see
    const MenuStep step = cursor.Key(key);
    if (step == MenuStep::Cancelled) {
      WriteLn(out);
      return -1;
    }
    if (step == MenuStep::Chosen) {
      WriteLiteral(out, items[static_cast<std::size_t>(cursor.Selected())].Text + "\r\n");
      return cursor.Selected();
    }
  }
}

}  // namespace

int PopupMenu(const KeyParts& input, ScreenSlice& screen, OutputSlice& out, FilterSlice& filter,
              const std::vector<MenuItem>& items, std::string_view title, const PopupOptions& options) {
  if (items.empty()) return -1;
  if (!CanPaint(input.Mode)) return LineMenu(input, out, items, title, options.Selected);
  const MenuWindow window{1, 1, CellScreen::kColumns - 1, input.Edges.Screen.WindowBottom()};
  const MenuPlace place = PlaceMenu(items, title, options.Column, options.Row, window);
  if (place.Visible == 0)
    return LineMenu(input, out, items, title, options.Selected);
  const CellBlock under = CopyBlock(input.Edges.Screen, place.Left, place.Top, place.Width, place.Height);
  const int cursorX = input.Edges.Screen.WhereX(), cursorY = input.Edges.Screen.WhereY();
  const std::uint8_t attr = input.Edges.CurrentAttr;

  MenuCursor cursor(HotKeys(items), place.Visible, options.Selected);
  int result = -1;
  for (;;) {
    PaintBlock(input.Mode, input.Records, input.Link, screen, out, input.Edges, filter,
               MenuBlock(place, items, title, options.Look, cursor.Selected(), cursor.First()));
    // The terminal's cursor rests on the highlighted item, where a reader's eye is.
    MoveCursor(input.Mode, input.Records, input.Link, screen, out, input.Edges,
               static_cast<std::uint8_t>(place.Left + 2),
               static_cast<std::uint8_t>(place.Top + 1 + cursor.Selected() - cursor.First()));
    const PcKey key = GetEditKey(input);
    const MenuStep step = cursor.Key(key);
    if (step == MenuStep::Chosen) {
      result = cursor.Selected();
      break;
    }
    if (step == MenuStep::Cancelled) break;
  }
  PaintBlock(input.Mode, input.Records, input.Link, screen, out, input.Edges, filter, under);
  MoveCursor(input.Mode, input.Records, input.Link, screen, out, input.Edges, static_cast<std::uint8_t>(cursorX),
             static_cast<std::uint8_t>(cursorY));
  input.Edges.CurrentAttr = attr;
  input.Edges.Screen.TextAttr = attr;
  SendAttribute(input.Mode, input.Link, screen, input.Edges);
  return result;
}

std::uint8_t HotKeyMenu(const KeyParts& input, DisplaySlice& display, const CallPaths& paths,
                        std::string_view name, std::string_view menuKeys) {
  std::string set;
  for (char c : menuKeys) {
    set += c;
    if (Cp437Lower(c) != c) set += Cp437Lower(c);
    if (Cp437Upper(c) != c) set += Cp437Upper(c);
  }
  if (set.empty()) return 0;
  std::uint8_t key =
      DisplayMenuFile(display, input.Keys, input.Mode, paths, input.Records, input.Edges.CurrentAttr, name, set);
  if (key == kDisplayNotFound) return 0;
  if (key == kDisplayShown || key == kDisplayStopped) key = WaitForKeyIn(input, set);
  return static_cast<std::uint8_t>(Cp437Upper(static_cast<char>(key)));
}

}  // namespace quiv
