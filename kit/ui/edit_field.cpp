#include "kit/ui/edit_field.h"

#include <utility>

#include "base/cp437_case.h"
#include "base/key_codes.h"

namespace quiv {
namespace {

bool IsSlot(char m) { return m == '#' || m == 'A' || m == '?'; }
bool IsDigit(std::uint8_t ch) { return ch >= '0' && ch <= '9'; }
bool IsLetter(std::uint8_t ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); }
std::uint8_t Upper(std::uint8_t ch) { return static_cast<std::uint8_t>(Cp437Upper(static_cast<char>(ch))); }

}  // namespace

FieldEditor::FieldEditor(FieldSpec spec) : spec_(std::move(spec)) {
  // Without a mask each of the MaxLength columns becomes a '?' slot, so the rest of the code knows
  // one kind of field.
  layout_ = spec_.Mask.empty() ? std::string(spec_.MaxLength, '?') : spec_.Mask;
  for (std::size_t c = 0; c < layout_.size(); ++c)
    if (IsSlot(layout_[c])) slotColumns_.push_back(c);
  // A refused character is skipped without using up a slot: "12-25-99" in "##-##-##" is stored as
  // "122599", as the digit slots refuse the hyphens.
  for (const char d : spec_.Default) {
    if (value_.size() == Slots()) break;
    auto ch = static_cast<std::uint8_t>(d);
    if (spec_.UpperCase) ch = Upper(ch);
    if (Takes(value_.size(), ch)) value_.push_back(static_cast<char>(ch));
  }
  default_ = value_;
  cursor_ = value_.size();
}

// Upper-casing has to be done before this test, since Allowed is compared with the character
// exactly as given.
bool FieldEditor::Takes(std::size_t slot, std::uint8_t ch) const {
  if (slot >= Slots() || ch < 0x20 || ch == kDel || ch == 0xFF) return false;
  if (!spec_.Allowed.empty() && spec_.Allowed.find(static_cast<char>(ch)) == std::string::npos) return false;
  switch (layout_[slotColumns_[slot]]) {
    case '#': return IsDigit(ch);
    case 'A': return IsLetter(ch);
    default: return true;
  }
}

// A slot index equal to Slots() is the cursor after a full field: in "##-##-##" slot 2 is column 3
// and slot 6 is column 8, one past the last.
std::size_t FieldEditor::ColumnOf(std::size_t slot) const {
  if (slot < Slots()) return slotColumns_[slot];
  return Slots() == 0 ? 0 : slotColumns_.back() + 1;
}

std::string FieldEditor::Shown(std::size_t fromColumn) const {
  std::string out;
  std::size_t slot = 0;
  for (std::size_t c = 0; c < layout_.size(); ++c) {
    const bool isSlot = IsSlot(layout_[c]);
    if (c >= fromColumn)
      out.push_back(!isSlot ? layout_[c] : slot < value_.size() ? value_[slot] : spec_.Fill);
    if (isSlot) ++slot;
  }
  return out;
}

// Cutting after the last filled slot leaves out the fill and later literals: "1225" in "##-##-##"
// gives "12-25".
std::string FieldEditor::Text() const {
  if (value_.empty()) return {};
  std::string shown = Shown(0);
  shown.resize(ColumnOf(value_.size() - 1) + 1);
  return shown;
}

std::vector<FieldEdit> FieldEditor::Draw() const {
  return {{FieldEdit::Kind::Text, 0, Shown(0)}, {FieldEdit::Kind::Move, ColumnOf(cursor_), {}}};
}

// Slots `first` to `last` changed: their columns are written again (literals between them
// with them, they are on the way), and the cursor put back.
void FieldEditor::RedrawSlots(std::size_t first, std::size_t last, std::vector<FieldEdit>& out) const {
  const std::size_t from = slotColumns_[first];
  std::string cells = Shown(from);
  cells.resize(slotColumns_[last] + 1 - from);
  out.push_back({FieldEdit::Kind::Text, from, std::move(cells)});
  out.push_back({FieldEdit::Kind::Move, ColumnOf(cursor_), {}});
}

// All the tests come before the first change, so a refused key leaves value and cursor as they
// were.
void FieldEditor::Type(std::uint8_t ch, std::vector<FieldEdit>& out) {
  if (spec_.UpperCase) ch = Upper(ch);
  const auto beep = [&] { out.push_back({FieldEdit::Kind::Beep, 0, {}}); };
  if (!Takes(cursor_, ch)) return beep();
  const std::size_t at = cursor_;
  if (insert_ && at < value_.size()) {
    if (value_.size() == Slots()) return beep();
    // Every character moved one slot on has to fit its new slot ("A#" masks).
    for (std::size_t i = at; i < value_.size(); ++i)
      if (!Takes(i + 1, static_cast<std::uint8_t>(value_[i]))) return beep();
    value_.insert(value_.begin() + static_cast<std::ptrdiff_t>(at), static_cast<char>(ch));
  } else if (at < value_.size()) {
    value_[at] = static_cast<char>(ch);
  } else {
    value_.push_back(static_cast<char>(ch));
  }
  ++cursor_;
  if (insert_ && at + 1 < value_.size()) {
    RedrawSlots(at, value_.size() - 1, out);
  } else {
    out.push_back({FieldEdit::Kind::Text, slotColumns_[at], std::string(1, static_cast<char>(ch))});
    // Writing a character moves the screen cursor one column on; a literal there needs a further
    // move, as from column 1 to 3 in "##-##-##".
    if (ColumnOf(cursor_) != slotColumns_[at] + 1) out.push_back({FieldEdit::Kind::Move, ColumnOf(cursor_), {}});
  }
}

std::vector<FieldEdit> FieldEditor::Feed(PcKey key) {
  std::vector<FieldEdit> out;
  if (state_ != State::Editing) return out;
  const auto move = [&](std::size_t slot) {
    cursor_ = slot;
    out.push_back({FieldEdit::Kind::Move, ColumnOf(cursor_), {}});
  };
  const auto erase = [&](std::size_t slot) {
    // Every character after it moves one slot back and has to fit there ("A#" masks).
    for (std::size_t i = slot + 1; i < value_.size(); ++i)
      if (!Takes(i - 1, static_cast<std::uint8_t>(value_[i]))) return out.push_back({FieldEdit::Kind::Beep, 0, {}});
    value_.erase(slot, 1);
    cursor_ = slot;
    // The slot that held the last character is shown empty now.
    RedrawSlots(slot, value_.size(), out);
  };
  if (key.Char == 0) {
    switch (key.Scan) {
      case kScanLeft: if (cursor_ > 0) move(cursor_ - 1); break;
      case kScanRight: if (cursor_ < value_.size()) move(cursor_ + 1); break;
      case kScanHome: move(0); break;
      case kScanEnd: move(value_.size()); break;
      case kScanIns: insert_ = !insert_; break;
      case kScanDel: if (cursor_ < value_.size()) erase(cursor_); break;
      default: break;
    }
    return out;
  }
  switch (key.Char) {
    case kEnter:
      if (spec_.MustFill && value_.size() < Slots()) {
        out.push_back({FieldEdit::Kind::Beep, 0, {}});
      } else {
        state_ = State::Accepted;
      }
      return out;
    case kEsc:
      value_ = default_;
      cursor_ = value_.size();
      state_ = State::Cancelled;
      return Draw();
    case kBackspace:
    case kDel:
      if (cursor_ > 0) erase(cursor_ - 1);
      return out;
    default:
      if (key.Char >= 0x20) Type(key.Char, out);
      return out;
  }
}

}  // namespace quiv
