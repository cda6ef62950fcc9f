/*
 * Answers the text filter's requests for colour, cursor moves and outside data. EncoderSink passes
 * the parts in out_ to the free encoder functions, so they share one attribute and cursor state.
 * DoorTextSink takes the clock and records from those same parts, and adds the language and call
 * paths for prompts, dates and group names.
 */
#include "kit/text/door_text_sink.h"

#include "kit/res/date_format.h"
#include "kit/res/formatting.h"
#include "kit/res/language.h"
#include "kit/term/remote_encoder.h"
#include "kit/text/macro_data.h"
#include "kit/util/screen_helpers.h"
#include "platform/clock.h"

namespace quiv {

// Qualified because the member of the same name hides the free function; the same holds for the
// calls below.
void EncoderSink::SendAttribute() { quiv::SendAttribute(out_.Mode, out_.Link, out_.Screen, out_.Edges); }
void EncoderSink::SetTextColour(std::uint8_t colour) {
  quiv::SetTextColour(out_.Mode, out_.Link, out_.Screen, out_.Edges, colour);
}
void EncoderSink::SetTextBackground(std::uint8_t colour) {
  quiv::SetTextBackground(out_.Mode, out_.Link, out_.Screen, out_.Edges, colour);
}
void EncoderSink::SetHighVideo() { quiv::SetHighVideo(out_.Mode, out_.Link, out_.Screen, out_.Edges); }
void EncoderSink::SetLowVideo() { quiv::SetLowVideo(out_.Mode, out_.Link, out_.Screen, out_.Edges); }
void EncoderSink::MoveCursor(std::uint8_t column, std::uint8_t row) {
  quiv::MoveCursor(out_.Mode, out_.Records, out_.Link, out_.Screen, out_.Out, out_.Edges, column, row);
}
void EncoderSink::ClearEol() { quiv::ClearEol(out_.Mode, out_.Link, out_.Screen, out_.Out, out_.Edges); }
void EncoderSink::ClearScreen() { quiv::ClearScreen(out_.Mode, out_.Link, out_.Screen, out_.Out, out_.Edges); }
void EncoderSink::RepeatChar(std::uint8_t ch, std::uint8_t count) { quiv::RepeatChar(out_.Mode, out_.Out, ch, count); }
int EncoderSink::CursorColumn() { return quiv::CursorColumn(out_.Edges); }
int EncoderSink::CursorRow() { return quiv::CursorRow(out_.Edges); }

std::string DoorTextSink::Prompt(std::uint16_t number) { return GetPrompt(language_, number); }
// The layout is passed on as given; the caller and system macros ask for 0.
std::string DoorTextSink::FormatDate(std::string_view date, std::uint8_t layout) {
  return quiv::FormatDate(language_, out_.Records, date, layout);
}
std::string DoorTextSink::FlagString(std::uint8_t flags) { return quiv::FlagString(flags); }
std::string DoorTextSink::TimeNow() { return TimeString(out_.Edges, false, false); }
std::string DoorTextSink::DateNow() { return DateString(out_.Edges); }
// The macro stage adds this to 251, Sunday's prompt number, so the count has to start at 0 for
// Sunday: 3 picks prompt 254.
int DoorTextSink::DayOfWeek() { return out_.Edges.Clock->Now().DayOfWeek; }
// Nothing is cached: each macro that shows a total reads the file again, and shows "0" on nullopt.
std::optional<MsgInfoTotals> DoorTextSink::MessageTotals() { return ReadMessageTotals(out_.Records); }
std::optional<long> DoorTextSink::UserCount() { return ReadUserCount(out_.Records); }
std::string DoorTextSink::GroupName(GroupKind kind, std::uint16_t group) { return ReadGroupName(paths_, kind, group); }

}  // namespace quiv
