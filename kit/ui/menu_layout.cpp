#include "kit/ui/menu_layout.h"

#include <algorithm>

#include "base/cp437_case.h"
#include "base/key_codes.h"

namespace quiv {

namespace {

bool LetterOrDigit(char c) { return Cp437IsLetter(c) || (c >= '0' && c <= '9'); }

// Where an item's hot key stands in its text: the first character equal to it in either case.
int HotColumn(const MenuItem& item) {
  const char hot = MenuHotKey(item);
  if (hot == 0) return -1;
  for (std::size_t i = 0; i < item.Text.size(); ++i)
    if (Cp437Upper(item.Text[i]) == hot) return static_cast<int>(i);
  return -1;
}

// Centred on a 0 position, else moved in so that the size fits; the window's own size wins
// over the position.
int Fit(int position, int size, int low, int high) {
  const int room = high - low + 1;
  // In columns 1 to 79 a box 20 wide gets 1 + (79 - 20) / 2 = 30.
  if (position == 0) return low + std::max(0, (room - size) / 2);
  // Position 70 with that box becomes 60, its last column 79. The inner max keeps clamp's bounds
  // in order when size exceeds the room.
  return std::clamp(position, low, std::max(low, high - size + 1));
}

}  // namespace

char MenuHotKey(const MenuItem& item) {
  if (item.Hot != 0) return Cp437Upper(item.Hot);
  for (char c : item.Text)
    if (LetterOrDigit(c)) return Cp437Upper(c);
  return 0;
}

MenuPlace PlaceMenu(const std::vector<MenuItem>& items, std::string_view title, int column,
                    int row, const MenuWindow& window) {
  // A title of 9 counts as 11, so it beats an item of 10 and the box is 15 wide.
  std::size_t widest = title.empty() ? 0 : title.size() + 2;
  for (const MenuItem& item : items) widest = std::max(widest, item.Text.size());
  const int roomX = std::max(0, window.Right - window.Left + 1);
  const int roomY = std::max(0, window.Bottom - window.Top + 1);
  MenuPlace place;
  place.Width = std::min(static_cast<int>(widest) + 4, roomX);
  // Two rows go to the frame: 23 rows and 30 items show 21. Fewer than two rows would give a
  // negative count, hence the lower bound.
  place.Visible = std::clamp(roomY - 2, 0, static_cast<int>(items.size()));
  place.Height = std::min(place.Visible + 2, roomY);
  place.Left = Fit(column, place.Width, window.Left, window.Right);
  place.Top = Fit(row, place.Height, window.Top, window.Bottom);
  return place;
}

CellBlock MenuBlock(const MenuPlace& place, const std::vector<MenuItem>& items,
                    std::string_view title, const MenuLook& look, int selected, int first) {
  CellBlock block(place.Left, place.Top, place.Width, place.Height);
  DrawFrame(block, BoxLook{look.Lines, look.Frame, look.Title, look.Text}, title);
  const int inside = place.Width - 2;
  for (int r = 0; r < place.Visible; ++r) {
    const int index = first + r;
    if (index < 0 || index >= static_cast<int>(items.size())) break;
    const MenuItem& item = items[static_cast<std::size_t>(index)];
    const bool on = index == selected;
    const std::uint8_t attr = on ? look.Selected : look.Text;
    // The whole inside is filled first, so that the highlight also covers the cells beside a short
    // text.
    for (int x = 0; x < inside; ++x) block.Put(1 + x, 1 + r, ' ', attr);
    const std::string text = item.Text.substr(0, static_cast<std::size_t>(std::max(0, inside - 2)));
    block.Text(2, 1 + r, text, attr);
    const int hot = HotColumn(item);
    // A hot letter cut off with the text is skipped, or it would land on the frame or past it.
    if (hot >= 0 && hot < static_cast<int>(text.size()))
      block.Put(2 + hot, 1 + r, static_cast<std::uint8_t>(text[static_cast<std::size_t>(hot)]),
                on ? look.SelectedHot : look.Hot);
  }
  return block;
}

MenuCursor::MenuCursor(std::vector<char> hotKeys, int visible, int selected)
    : hot_(std::move(hotKeys)), visible_(std::max(visible, 1)) {
  Select(selected);
}

void MenuCursor::Select(int index) {
  const int count = static_cast<int>(hot_.size());
  selected_ = count == 0 ? 0 : std::clamp(index, 0, count - 1);
  if (selected_ < first_) first_ = selected_;
  // Scrolls just far enough: with 5 rows from item 0, selecting 7 makes 3 the first shown.
  if (selected_ >= first_ + visible_) first_ = selected_ - visible_ + 1;
}

MenuStep MenuCursor::Key(PcKey k) {
  const std::uint8_t ch = k.Char, scan = k.Scan;
  const int count = static_cast<int>(hot_.size());
  if (ch == kEsc) return MenuStep::Cancelled;
  if (count == 0) return MenuStep::None;
  if (ch == kEnter) return MenuStep::Chosen;
  if (ch != 0) {
    const char key = Cp437Upper(static_cast<char>(ch));
    for (int i = 0; i < count; ++i) {
      if (hot_[static_cast<std::size_t>(i)] != 0 && hot_[static_cast<std::size_t>(i)] == key) {
        Select(i);
        return MenuStep::Chosen;
      }
    }
    return MenuStep::None;
  }
  const int before = selected_;
  switch (scan) {
    case kScanUp: Select(selected_ == 0 ? count - 1 : selected_ - 1); break;
    case kScanDown: Select(selected_ == count - 1 ? 0 : selected_ + 1); break;
    case kScanHome: Select(0); break;
    case kScanEnd: Select(count - 1); break;
    case kScanPgUp: Select(selected_ - visible_); break;
    case kScanPgDn: Select(selected_ + visible_); break;
    default: return MenuStep::None;
  }
  return selected_ == before ? MenuStep::None : MenuStep::Moved;
}

}  // namespace quiv
