#include "kit/ui/field_input.h"

#include <algorithm>
#include <utility>

#include "base/cp437_case.h"
#include "base/key_codes.h"
#include "kit/bbsfiles/call_slices.h"
#include "kit/comm/link_slice.h"
#include "kit/input/input_slices.h"
#include "kit/res/language.h"
#include "kit/res/res_slices.h"
#include "kit/term/door_output.h"
#include "kit/term/formatted_output.h"
#include "kit/term/output_road.h"
#include "kit/term/remote_encoder.h"
#include "kit/term/term_slices.h"
#include "kit/util/door_edges.h"

namespace quiv {
namespace {

constexpr std::size_t kWidestField = 79;  // the cursor after the last column stays on the row

// Puts a field's edits on both screens. The field's own cells are mirrored here, so that a
// plain caller's cursor can go right by writing them again (it has no other way) and any
// caller's by a short step for fewer bytes than a cursor code.
class FieldPainter {
 public:
  FieldPainter(const CallMode& mode, const CallRecords& records, LinkSlice& link, ScreenSlice& screen,
               OutputSlice& out, DoorEdges& edges, std::size_t width)
      : parts_{mode, records, link, screen, out, edges},
        x0_(edges.Screen.WhereX()),
        y0_(edges.Screen.WhereY()),
        cells_(width, ' ') {}

  void Apply(const std::vector<FieldEdit>& edits) {
    for (const FieldEdit& e : edits) {
      switch (e.What) {
        case FieldEdit::Kind::Text:
          MoveTo(e.Column);
          std::copy(e.Text.begin(), e.Text.end(), cells_.begin() + static_cast<std::ptrdiff_t>(e.Column));
          Raw(e.Text);
          column_ = e.Column + e.Text.size();
          break;
        case FieldEdit::Kind::Move:
          MoveTo(e.Column);
          break;
        case FieldEdit::Kind::Beep:
          Raw("\a");
          break;
      }
    }
  }

 private:
  void MoveTo(std::size_t column) {
    if (column == column_) return;
    // A step of up to three columns costs fewer bytes as the cells written again (right) or
    // as backspaces (left, which every terminal takes as a cursor move) than as a cursor
    // code: an ANSI one is four bytes at least, AVATAR's two for one column, four for more.
    const bool plain = parts_.Mode.Terminal.Plain();
    constexpr std::size_t kShortStep = 3;
    if (column > column_ && (plain || column - column_ <= kShortStep)) {
      Raw(cells_.substr(column_, column - column_));
    } else if (column < column_ && (plain || column_ - column <= kShortStep)) {
      Raw(std::string(column_ - column, '\b'));
    } else {
      MoveCursor(parts_.Mode, parts_.Records, parts_.Link, parts_.Screen, parts_.Out, parts_.Edges,
                 static_cast<std::uint8_t>(x0_ + static_cast<int>(column)), static_cast<std::uint8_t>(y0_));
    }
    column_ = column;
  }
  // The cells are the caller's characters, never codes.
  void Raw(std::string_view text) { WriteLiteral(parts_.Out, text); }

  RoadParts parts_;
  int x0_, y0_;
  std::string cells_;
  std::size_t column_ = 0;
};

}  // namespace

std::optional<std::string> EditField(const KeyParts& input, ScreenSlice& screen, OutputSlice& out, FieldSpec spec) {
  if (spec.Mask.empty()) spec.MaxLength = std::min(spec.MaxLength, kWidestField);
  if (spec.Mask.size() > kWidestField) spec.Mask.resize(kWidestField);
  const std::size_t width = spec.Mask.empty() ? spec.MaxLength : spec.Mask.size();
  if (input.Edges.Screen.WhereX() > 1 && static_cast<std::size_t>(input.Edges.Screen.WhereX()) + width > 80)
    WriteLn(out);
  const std::uint8_t before = input.Edges.CurrentAttr;
  input.Edges.CurrentAttr = spec.Attr;
  SendAttribute(input.Mode, input.Link, screen, input.Edges);
  input.Edges.Screen.TextAttr = input.Edges.CurrentAttr;
  FieldEditor editor(std::move(spec));
  FieldPainter painter(input.Mode, input.Records, input.Link, screen, out, input.Edges, width);
  painter.Apply(editor.Draw());
  while (editor.Status() == FieldEditor::State::Editing) {
    const PcKey key = GetEditKey(input);
    painter.Apply(editor.Feed({key.Char, key.Scan}));
  }
  // The cursor goes after the text, out of the field's colour.
  painter.Apply({{FieldEdit::Kind::Move, editor.Text().size(), {}}});
  input.Edges.CurrentAttr = before;
  SendAttribute(input.Mode, input.Link, screen, input.Edges);
  input.Edges.Screen.TextAttr = input.Edges.CurrentAttr;
  if (editor.Status() == FieldEditor::State::Cancelled) return std::nullopt;
  return editor.Text();
}

char GetAnswer(const KeyParts& input, std::string_view choices, char onEnter) {
  for (;;) {
    const PcKey key = GetEditKey(input);
    if (key.Char == 0) continue;
    const char typed = static_cast<char>(key.Char);
    if (typed == kEnter && onEnter != 0 && choices.find(onEnter) != std::string_view::npos) return onEnter;
    for (const char k : choices)
      if (Cp437Upper(k) == Cp437Upper(typed)) return k;
  }
}

bool AskYesNo(const KeyParts& input, OutputSlice& out, const LanguageSlice& language, std::string_view question,
              bool yesOnEnter) {
  // Prompts 1 and 2 are the key and the word: "Y Yes", "N No".
  const std::string yes = GetPlainPrompt(language, 1);
  const std::string no = GetPlainPrompt(language, 2);
  const char y = yes.empty() ? 'Y' : Cp437Upper(yes[0]);
  const char n = no.empty() ? 'N' : Cp437Upper(no[0]);
  const std::string hint =
      yesOnEnter ? std::string{'(', y, '/', Cp437Lower(n), ')'} : std::string{'(', Cp437Lower(y), '/', n, ')'};
  Write(out, question, " ", hint, "? ");
  const char answers[] = {y, n, '\0'};
  const bool answer = GetAnswer(input, answers, yesOnEnter ? y : n) == y;
  const std::string& chosen = answer ? yes : no;
  WriteLn(out, chosen.size() > 2 ? chosen.substr(2) : std::string(1, answer ? y : n));
  return answer;
}

}  // namespace quiv
