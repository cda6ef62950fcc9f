// Edit fields, one-key answers and yes/no questions at the door's cursor: on both screens,
// from either keyboard, for ANSI, AVATAR and plain callers. The editing itself is the core of
// kit/ui/edit_field.h.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "kit/bbsfiles/call_slices.h"
#include "kit/comm/link_slice.h"
#include "kit/input/input_slices.h"
#include "kit/input/key_input.h"
#include "kit/input/key_parts.h"
#include "kit/res/res_slices.h"
#include "kit/term/term_slices.h"
#include "kit/text/text_slices.h"
#include "kit/ui/edit_field.h"
#include "kit/util/door_edges.h"

namespace quiv {

// An edit field at the cursor, in spec.Attr, until Enter (the text) or Esc (nullopt, the
// default shown again). A field must fit its row: one that does not fit from the cursor
// starts at the next line, and no field is longer than 79 columns. Afterwards the cursor is
// after the field's text and the colour is what it was. The sysop's Del key deletes the
// character under the cursor; a caller's Del, 7Fh and 08h all take the one left of it
// (terminals send 7Fh for Backspace).
// The field reads keys as the input does (its KeyParts) and draws with the encoders' parts.
std::optional<std::string> EditField(const KeyParts& input, ScreenSlice& screen, OutputSlice& out, FieldSpec spec);

// Waits for one key of `choices` (letters without regard to case) and returns it as
// `choices` spells it; Enter gives `onEnter` when that is one of them. Other keys are ignored.
char GetAnswer(const KeyParts& input, std::string_view choices, char onEnter = 0);

// Writes the question and the hint "(Y/n)? " or "(y/N)? ", takes Y, N or Enter (the default),
// writes the answer's word and a line end. The keys and words are language prompts 1 and 2.
bool AskYesNo(const KeyParts& input, OutputSlice& out, const LanguageSlice& language, std::string_view question,
              bool yesOnEnter = true);

}  // namespace quiv
