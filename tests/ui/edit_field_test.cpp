/*
 * Feeds scripted keys to a FieldEditor and replays the edits it returns on a small model of the
 * field's cells, so text, screen, cursor and beeps can be checked together. Edit does this for the
 * table of cases: it draws the field first, then applies the edits of each key in turn, since
 * every edit assumes the cells the earlier ones left. The separate tests at the end look at the
 * editor's status and at the exact edits, where a needless rewrite would show although the final
 * screen is right.
 */
#include "kit/ui/edit_field.h"

#include "base/key_codes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quiv {
namespace {

using Kind = FieldEdit::Kind;

// Keys written as text: <L> <R> <H> <E> <I> <D> are Left, Right, Home, End, Ins and the
// sysop's Del (0 and a scan code); every other character is itself.
std::vector<PcKey> Keys(std::string_view script) {
  std::vector<PcKey> keys;
  for (std::size_t i = 0; i < script.size(); ++i) {
    // A '<' without a '>' two places on is taken as an ordinary character, and the length test
    // keeps the look ahead inside the script.
    if (script[i] == '<' && i + 2 < script.size() && script[i + 2] == '>') {
      const char k = script[i + 1];
      // Letters other than the five tested here fall through to Del, so a mistyped <X> also
      // deletes.
      const std::uint8_t scan = k == 'L' ? kScanLeft : k == 'R' ? kScanRight : k == 'H' ? kScanHome
                              : k == 'E' ? kScanEnd : k == 'I' ? kScanIns : kScanDel;
      keys.push_back({0, scan});
      // Together with the loop's own step this passes all three characters of the name.
      i += 2;
    } else {
      // Without the cast a byte such as 0x84 could be a negative char, which the braces would not
      // accept as an unsigned byte.
      keys.push_back({static_cast<std::uint8_t>(script[i]), 0});
    }
  }
  return keys;
}

// The field's cells as a terminal shows them after the edits, with the cursor, and the beeps.
struct Painted {
  // Must be set to the field's width before Apply is called; the edits replace cells one for one,
  // so the width then stays the same.
  std::string Cells;
  std::size_t Cursor = 0;
  int Beeps = 0;
  void Apply(const std::vector<FieldEdit>& edits) {
    for (const FieldEdit& e : edits) {
      if (e.What == Kind::Beep) {
        ++Beeps;
        // A beep has no place in the field, so the cells and the cursor stay as they are.
        continue;
      }
      // A failed ASSERT returns from Apply at once, before replace could throw or lengthen Cells.
      // It needs a function returning void, which is why Apply gives nothing back.
      ASSERT_LE(e.Column + e.Text.size(), Cells.size()) << "edit outside the field";
      Cells.replace(e.Column, e.Text.size(), e.Text);
      // A Move carries no text, so the replace above changes nothing and the cursor lands on its
      // column. After a Text the cursor stands behind the last character written, as on a
      // terminal.
      Cursor = e.Column + e.Text.size();
    }
  }
};

struct Outcome {
  Painted Screen;
  FieldEditor Editor;
};

Outcome Edit(const FieldSpec& spec, std::string_view script) {
  Outcome r{{}, FieldEditor(spec)};
  // The dots stand for cells not yet painted; one that Draw leaves out would remain visible in the
  // result.
  r.Screen.Cells.assign(r.Editor.Width(), '.');
  r.Screen.Apply(r.Editor.Draw());
  for (const PcKey k : Keys(script)) r.Screen.Apply(r.Editor.Feed(k));
  return r;
}

FieldSpec Plain(std::size_t length) {
  FieldSpec f;
  f.MaxLength = length;
  return f;
}
// MaxLength is left alone, as the mask sets the width: "A#" makes a field of two cells. The fill
// '_' tells an empty slot from a typed blank.
FieldSpec Masked(std::string_view mask) {
  FieldSpec f;
  f.Mask = mask;
  f.Fill = '_';
  return f;
}

struct Case {
  const char* Name;
  FieldSpec Spec;
  const char* Script;
  const char* Text;    // the field's text after the keys
  const char* Cells;   // what the screen shows of the field
  std::size_t Cursor;  // the cursor's column in the field
  int Beeps;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Without it a failure would print the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.Name; }

class FieldCases : public ::testing::TestWithParam<Case> {};

// The cursor is checked twice: where the edits leave it on the screen, and where the editor
// believes it is. The two drift apart if a Move is missing.
TEST_P(FieldCases, ScreenFollowsTheText) {
  const Case& c = GetParam();
  const Outcome r = Edit(c.Spec, c.Script);
  EXPECT_EQ(r.Editor.Text(), c.Text);
  EXPECT_EQ(r.Screen.Cells, c.Cells);
  EXPECT_EQ(r.Screen.Cursor, c.Cursor);
  EXPECT_EQ(r.Editor.CursorColumn(), c.Cursor);
  EXPECT_EQ(r.Screen.Beeps, c.Beeps);
}

// These helpers take the spec by value and return the changed copy, so they can be nested inside a
// table entry, as in Only(Upper(Plain(6)), "ABC").
FieldSpec WithDefault(FieldSpec f, std::string d) { f.Default = std::move(d); return f; }
FieldSpec Upper(FieldSpec f) { f.UpperCase = true; return f; }
// A character outside the set is refused with a beep: "1a2-3" keeps 123 and beeps twice. Upper
// casing comes before this check, so "ab" passes the set "ABC".
FieldSpec Only(FieldSpec f, std::string_view set) { f.Allowed = set; return f; }

// Masked text moves from slot to slot around the literals: with 12-25 typed, Home and 0 give
// 01-22-5. A change that would leave a character in the wrong kind of slot is refused: in "A#A"
// holding b2c, deleting b would put 2 in a letter slot, so it beeps, and the backspace at the end
// then removes just c. The names become part of the test names, so they must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Edit, FieldCases,
    ::testing::Values(
        Case{"typed", Plain(6), "abc", "abc", "abc   ", 3, 0},
        Case{"backspace_08", Plain(6), "abc\bx", "abx", "abx   ", 3, 0},
        Case{"backspace_7F", Plain(6), "abc\x7fx", "abx", "abx   ", 3, 0},
        Case{"backspace_at_start", Plain(6), "<H>\b", "", "      ", 0, 0},
        Case{"inserts_in_the_middle", Plain(6), "ac<L>b", "abc", "abc   ", 2, 0},
        Case{"overwrites_after_ins", Plain(6), "abc<H><I>xy", "xyc", "xyc   ", 2, 0},
        Case{"del_takes_the_one_under", Plain(6), "abcd<H><R><D>", "acd", "acd   ", 1, 0},
        Case{"del_at_the_end_does_nothing", Plain(6), "ab<D>", "ab", "ab    ", 2, 0},
        Case{"backspace_in_the_middle", Plain(6), "abcd<L><L>\b", "acd", "acd   ", 1, 0},
        Case{"end_and_home", Plain(6), "abc<H><E>d", "abcd", "abcd  ", 4, 0},
        Case{"right_stops_at_the_text", Plain(6), "ab<H><R><R><R><R>c", "abc", "abc   ", 3, 0},
        Case{"full_field_beeps", Plain(3), "abcd", "abc", "abc", 3, 1},
        Case{"full_field_insert_beeps", Plain(3), "abc<H>x", "abc", "abc", 0, 1},
        Case{"full_field_overwrites", Plain(3), "abc<H><I>x", "xbc", "xbc", 1, 0},
        Case{"controls_are_not_text", Plain(6), "a\tb\x01", "ab", "ab    ", 2, 0},
        Case{"default_then_edited", WithDefault(Plain(8), "Sysop"), "\b\bX", "SysX", "SysX    ", 4, 0},
        Case{"default_cut_to_fit", WithDefault(Plain(3), "abcdef"), "", "abc", "abc", 3, 0},
        Case{"upper_case", Upper(Plain(6)), "aB1z", "AB1Z", "AB1Z  ", 4, 0},
        Case{"upper_case_code_page_437", Upper(Plain(6)), "\x84\x94\x81\xA4", "\x8E\x99\x9A\xA5", "\x8E\x99\x9A\xA5  ",
             4, 0},
        Case{"allowed_set", Only(Plain(6), kDigits), "1a2-3", "123", "123   ", 3, 2},
        Case{"letters_after_upper_casing", Only(Upper(Plain(6)), "ABC"), "abd", "AB", "AB    ", 2, 1},
        Case{"date_mask_steps_over_literals", Masked(kDateMask), "1225", "12-25", "12-25-__", 6, 0},
        Case{"date_mask_full", Masked(kDateMask), "122526", "12-25-26", "12-25-26", 8, 0},
        Case{"date_mask_digits_only", Masked(kDateMask), "1x2", "12", "12-__-__", 3, 1},
        Case{"date_mask_backspace_over_literal", Masked(kDateMask), "123\b\x7f", "1", "1_-__-__", 1, 0},
        Case{"date_mask_insert_shifts", Masked(kDateMask), "1225<H>0", "01-22-5", "01-22-5_", 1, 0},
        Case{"phone_mask", Masked(kPhoneMask), "5551234567", "555-123-4567", "555-123-4567", 12, 0},
        Case{"mixed_mask_refuses_a_shift_that_breaks_it", Masked("A#"), "b2<H>c", "b2", "b2", 0, 1},
        Case{"mixed_mask_refuses_a_deletion_that_breaks_it", Masked("A#A"), "b2c<H><D><E>\b", "b2", "b2_", 2, 1},
        Case{"esc_shows_the_default_again", WithDefault(Plain(6), "ok"), "\bxyz\x1b", "ok", "ok    ", 2, 0}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.Name); });

TEST(FieldEditor, EnterAcceptsAndEscCancels) {
  FieldEditor a(Plain(5));
  a.Feed({'x', 0});
  // Enter changes no cell, so it returns no edits; the result shows in Status alone.
  EXPECT_TRUE(a.Feed({'\r', 0}).empty());
  EXPECT_EQ(a.Status(), FieldEditor::State::Accepted);
  EXPECT_TRUE(a.Feed({'y', 0}).empty()) << "keys after the end are not taken";
  EXPECT_EQ(a.Text(), "x");

  FieldEditor c(Plain(5));
  // With nothing typed and no default, Esc ends the edit. In the table above, Esc after changes
  // brings the default back.
  c.Feed({0x1B, 0});
  EXPECT_EQ(c.Status(), FieldEditor::State::Cancelled);
}

TEST(FieldEditor, MustFillRefusesEnterUntilEverySlotIsFilled) {
  FieldSpec f = Masked(kDateMask);
  f.MustFill = true;
  // Four of the six digit slots are filled, so Enter gives one beep and the editor stays open.
  const Outcome r = Edit(f, "1225\r");
  EXPECT_EQ(r.Screen.Beeps, 1);
  EXPECT_EQ(r.Editor.Status(), FieldEditor::State::Editing);
  FieldEditor e(f);
  for (const PcKey k : Keys("122526\r")) e.Feed(k);
  EXPECT_EQ(e.Status(), FieldEditor::State::Accepted);
}

// The edits are what reaches the caller: typing at the end writes the one character, a
// backspace writes only the cells that changed.
TEST(FieldEditor, EditsWriteOnlyWhatChanged) {
  FieldEditor e(Plain(10));
  // The blanks leave the cursor behind the field at column 10, so a Move has to bring it back to
  // 0.
  EXPECT_EQ(e.Draw(), (std::vector<FieldEdit>{{Kind::Text, 0, "          "}, {Kind::Move, 0, {}}}));
  EXPECT_EQ(e.Feed({'a', 0}), (std::vector<FieldEdit>{{Kind::Text, 0, "a"}}));
  e.Feed({'b', 0});
  e.Feed({'c', 0});
  // The cursor was at 3. Blanking column 2 puts it there again, so the Move back to 2 is needed.
  EXPECT_EQ(e.Feed({0x08, 0}), (std::vector<FieldEdit>{{Kind::Text, 2, " "}, {Kind::Move, 2, {}}}));
  e.Feed({0, kScanHome});
  // Inserting before "ab" shifts both letters, so three cells are written and the cursor returns
  // from 3 to 1.
  EXPECT_EQ(e.Feed({'x', 0}), (std::vector<FieldEdit>{{Kind::Text, 0, "xab"}, {Kind::Move, 1, {}}}));
  // Del takes the a of "xab": b moves left and a blank covers its old cell.
  EXPECT_EQ(e.Feed({0, kScanDel}), (std::vector<FieldEdit>{{Kind::Text, 1, "b "}, {Kind::Move, 1, {}}}));
  FieldEditor d(Masked(kDateMask));
  EXPECT_EQ(d.Feed({'1', 0}), (std::vector<FieldEdit>{{Kind::Text, 0, "1"}}));
  // The second digit completes the pair, and the cursor jumps over the literal in column 2. The
  // first digit needed no Move, as writing it already left the cursor in column 1.
  EXPECT_EQ(d.Feed({'2', 0}), (std::vector<FieldEdit>{{Kind::Text, 1, "2"}, {Kind::Move, 3, {}}}));
}

}  // namespace
}  // namespace quiv
