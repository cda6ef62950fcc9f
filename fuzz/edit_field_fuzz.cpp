// The edit field's core over arbitrary keys. The first byte picks the field (mask, allowed
// set, upper-casing, must-fill, insert or overwrite), then each byte is a key (E0h and the
// next byte: an extended key and its scan code). Checks that every edit stays inside the
// field, that the screen the edits leave is always the field as Draw shows it whole (text,
// fill and cursor), and that the text keeps to its mask.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "kit/ui/edit_field.h"

namespace {

const char* const kMasks[] = {"", "", quiv::kDateMask.data(), quiv::kPhoneMask.data(), "A#A #A#", "?\?-##"};

struct Screen {
  std::string Cells;
  std::size_t Cursor = 0;
  void Apply(const std::vector<quiv::FieldEdit>& edits) {
    for (const quiv::FieldEdit& e : edits) {
      if (e.What == quiv::FieldEdit::Kind::Beep) continue;
      if (e.Column + e.Text.size() > Cells.size() || e.Column > Cells.size()) std::abort();
      Cells.replace(e.Column, e.Text.size(), e.Text);
      Cursor = e.Column + e.Text.size();
    }
  }
};

void CheckText(const quiv::FieldEditor& f, const std::string& mask, const std::string& shown) {
  const std::string text = f.Text();
  if (text.size() > f.Width() || shown.compare(0, text.size(), text) != 0) std::abort();
  for (std::size_t c = 0; c < text.size() && c < mask.size(); ++c) {
    const char m = mask[c], ch = text[c];
    const bool digit = ch >= '0' && ch <= '9';
    const bool letter = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
    if ((m == '#' && !digit) || (m == 'A' && !letter)) std::abort();
    if (m != '#' && m != 'A' && m != '?' && ch != m) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t pick = data[0];
  quiv::FieldSpec spec;
  spec.Mask = kMasks[pick % 6];
  spec.MaxLength = 1 + (pick >> 3) % 12;
  if (pick & 0x40) spec.Allowed = "abcXYZ019 -";
  spec.UpperCase = (pick & 0x80) != 0;
  spec.MustFill = (pick & 0x20) != 0;
  spec.Default = "1a2b-3C";
  spec.Fill = '.';
  quiv::FieldEditor f(spec);
  Screen screen;
  screen.Cells.assign(f.Width(), '?');
  screen.Apply(f.Draw());
  for (std::size_t i = 1; i < size; ++i) {
    quiv::PcKey key{data[i], 0};
    if (data[i] == 0xE0 && i + 1 < size) key = {0, data[++i]};
    const bool editing = f.Status() == quiv::FieldEditor::State::Editing;
    const auto edits = f.Feed(key);
    if (!editing && !edits.empty()) std::abort();  // nothing after the end
    screen.Apply(edits);
    const auto whole = f.Draw();
    if (whole.size() != 2 || screen.Cells != whole[0].Text) std::abort();
    if (f.Status() == quiv::FieldEditor::State::Editing && screen.Cursor != f.CursorColumn()) std::abort();
    if (f.CursorColumn() > f.Width()) std::abort();
    CheckText(f, spec.Mask, screen.Cells);
  }
  return 0;
}
