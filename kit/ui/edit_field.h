// The edit field's core: keys in, the field's text and the screen edits that show it out.
// Pure (quiv_ui_pure); the field at the door's cursor, on both screens, is kit/ui/field_input.h.
//
// A field is at most `MaxLength` characters, or as long as its mask. A mask holds one slot a
// character the caller types ('#' a digit, 'A' a letter, '?' any character the field takes)
// and literals between them ("##-##-##"); literals are shown from the start and the cursor
// steps over them. Allowed, when not empty, is the set of characters the field takes (after
// upper-casing); otherwise every character from 20h to FEh.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/pc_key.h"

namespace quiv {

// A date as the BBS writes it: MM-DD-YY.
inline constexpr std::string_view kDateMask = "##-##-##";
// A North American telephone number.
inline constexpr std::string_view kPhoneMask = "###-###-####";
// An Allowed set: digits only.
inline constexpr std::string_view kDigits = "0123456789";
// An Allowed set: letters only.
inline constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// What a field takes and how it looks.
struct FieldSpec {
  std::size_t MaxLength = 40;  // ignored with a mask
  std::string Allowed;         // empty: any character from 20h to FEh
  std::string Mask;            // empty: no mask
  std::string Default;         // characters the field would not take are left out
  bool UpperCase = false;      // letters are taken as capitals
  bool MustFill = false;       // Enter is refused (a beep) until every slot of the mask is filled
  char Fill = ' ';             // shown in the empty part of the field
  std::uint8_t Attr = 0x1F;    // the field's colours (bright white on blue)
};

// One change to the screen, in columns counted from the field's first (0).
struct FieldEdit {
  // Text written, the cursor moved, or a beep.
  enum class Kind : std::uint8_t { Text, Move, Beep };
  Kind What;               // which change
  std::size_t Column = 0;  // Text: where it starts; Move: where the cursor goes
  std::string Text;        // Text: the cells written
  // Same change.
  bool operator==(const FieldEdit&) const = default;
};

// One field being edited: keys in, screen edits out, its text and state to ask.
class FieldEditor {
 public:
  // Still editing, or ended by Enter or by Esc.
  enum class State : std::uint8_t { Editing, Accepted, Cancelled };

  // A field with its default text in, the cursor after it, inserting.
  explicit FieldEditor(FieldSpec spec);

  // The whole field drawn: its text and fill, the cursor after the text.
  std::vector<FieldEdit> Draw() const;
  // One key: Enter accepts, Esc cancels (the default is shown again), 08h and 7Fh take the
  // character left of the cursor, Del (0 53h) the one under it; Left, Right, Home, End move;
  // Ins switches between inserting (the start) and overwriting. Keys after the end are ignored.
  std::vector<FieldEdit> Feed(PcKey key);

  // Editing, accepted or cancelled.
  State Status() const { return state_; }
  // The text: with a mask, its literals up to the last slot filled.
  std::string Text() const;
  // Columns the field takes on the screen.
  std::size_t Width() const { return layout_.size(); }
  // The cursor's column in the field.
  std::size_t CursorColumn() const { return ColumnOf(cursor_); }
  // Inserting (true) or overwriting.
  bool Inserting() const { return insert_; }

 private:
  bool Takes(std::size_t slot, std::uint8_t ch) const;
  std::size_t Slots() const { return slotColumns_.size(); }
  std::size_t ColumnOf(std::size_t slot) const;
  std::string Shown(std::size_t fromColumn) const;  // the field's cells from a column to its end
  void RedrawSlots(std::size_t first, std::size_t last, std::vector<FieldEdit>& out) const;
  void Type(std::uint8_t ch, std::vector<FieldEdit>& out);

  FieldSpec spec_;
  std::string layout_;                     // per column: the mask character, or '?' without a mask
  std::vector<std::size_t> slotColumns_;   // column of each slot
  std::string value_;                      // the slots filled, from the first
  std::string default_;
  std::size_t cursor_ = 0;                 // slot index, 0..value_.size()
  bool insert_ = true;
  State state_ = State::Editing;
};

}  // namespace quiv
