// A pop-up menu's shape and its keys, pure: where the box goes inside the text window, the
// cells it shows with one item highlighted, and MenuCursor, which takes keys (arrows,
// Home/End, PgUp/PgDn, Enter, Esc, an item's hot letter) and says what they did.
// popup_menu.h puts it on both screens.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/pc_key.h"
#include "kit/ui/box_layout.h"

namespace quiv {

// One line of a menu.
struct MenuItem {
  std::string Text;  // what the line shows
  char Hot = 0;  // the item's key; 0 = the first letter or digit of Text
};

// A pop-up menu's lines and colours.
struct MenuLook {
  BoxLines Lines = BoxLines::Double;  // the frame's lines
  std::uint8_t Frame = 0x1F;        // the box's lines: white on blue
  std::uint8_t Title = 0x1E;        // yellow on blue
  std::uint8_t Text = 0x17;         // grey on blue
  std::uint8_t Hot = 0x1E;          // an item's hot letter
  std::uint8_t Selected = 0x71;     // the highlighted item: blue on grey
  std::uint8_t SelectedHot = 0x74;  // its hot letter: red on grey
};

// An item's key in upper case (code page 437: ä is Ä): Hot, else the first letter (accented
// ones too) or digit of its text; 0 when it has neither (such an item is reached by the
// arrows only).
char MenuHotKey(const MenuItem& item);

// The text window the menu must stay in, absolute 1-based corners.
struct MenuWindow {
  int Left = 1;     // first column
  int Top = 1;      // first row
  int Right = 80;   // last column
  int Bottom = 23;  // last row
};
// Where PlaceMenu puts the box.
struct MenuPlace {
  int Left = 1;    // the box's first column, absolute
  int Top = 1;     // its first row
  int Width = 0;   // columns, frame included
  int Height = 0;  // rows, frame included
  int Visible = 0;  // item rows shown; fewer than the items when the window is too low
};

// The box: as wide as the longest item plus a space and a line either side (at least the
// title's width plus 6), as high as the items plus 2, both cut to the window. column or row
// 0 centres the box in the window on that axis; a box that would pass the window's right or
// bottom edge is moved in. No items: a box of the title alone, Visible 0.
MenuPlace PlaceMenu(const std::vector<MenuItem>& items, std::string_view title, int column,
                    int row, const MenuWindow& window);

// The menu's cells: the frame with the title, items first .. first + Visible - 1 (texts cut
// to the box), item selected highlighted across the inside, each hot letter in its colour.
CellBlock MenuBlock(const MenuPlace& place, const std::vector<MenuItem>& items,
                    std::string_view title, const MenuLook& look, int selected, int first);

// What a key did to a menu: nothing, moved the highlight, chose, or left the menu.
enum class MenuStep : std::uint8_t { None, Moved, Chosen, Cancelled };

// Which item is highlighted and which is the first shown; keys are (character, scan code)
// as the key stream gives them, an extended key with character 0.
class MenuCursor {
 public:
  // hotKeys: MenuHotKey of each item, in order; visible: rows shown (at least 1).
  MenuCursor(std::vector<char> hotKeys, int visible, int selected = 0);
  // Up/Down move by one (round from the last to the first and back), Home/End to the ends,
  // PgUp/PgDn by a page, all Moved (or None when nothing changed); Enter is Chosen; Esc is
  // Cancelled; an item's hot key (either case) selects the first item with it and is
  // Chosen. Any other key is None.
  MenuStep Key(PcKey key);
  // The highlighted item's index.
  int Selected() const { return selected_; }
  // The first item shown.
  int First() const { return first_; }

 private:
  void Select(int index);
  std::vector<char> hot_;
  int visible_;
  int selected_ = 0;
  int first_ = 0;
};

}  // namespace quiv
