#include "kit/text/door_text_sink.h"

#include "kit/res/date_format.h"
#include "kit/res/formatting.h"
#include "kit/res/language.h"
#include "kit/term/remote_encoder.h"
#include "kit/text/macro_data.h"
#include "kit/util/screen_helpers.h"
#include "platform/clock.h"

namespace quiv {

void EncoderSink::SendAttribute() { quiv::SendAttribute(s_, s_, s_, s_); }
void EncoderSink::SetTextColour(std::uint8_t colour) { quiv::SetTextColour(s_, s_, s_, s_, colour); }
void EncoderSink::SetTextBackground(std::uint8_t colour) { quiv::SetTextBackground(s_, s_, s_, s_, colour); }
void EncoderSink::SetHighVideo() { quiv::SetHighVideo(s_, s_, s_, s_); }
void EncoderSink::SetLowVideo() { quiv::SetLowVideo(s_, s_, s_, s_); }
void EncoderSink::MoveCursor(std::uint8_t column, std::uint8_t row) { quiv::MoveCursor(s_, s_, s_, s_, s_, s_, column, row); }
void EncoderSink::ClearEol() { quiv::ClearEol(s_, s_, s_, s_, s_); }
void EncoderSink::ClearScreen() { quiv::ClearScreen(s_, s_, s_, s_, s_); }
void EncoderSink::RepeatChar(std::uint8_t ch, std::uint8_t count) { quiv::RepeatChar(s_, s_, ch, count); }
int EncoderSink::CursorColumn() { return quiv::CursorColumn(s_); }
int EncoderSink::CursorRow() { return quiv::CursorRow(s_); }

std::string DoorTextSink::Prompt(std::uint16_t number) { return GetPrompt(language_, number); }
std::string DoorTextSink::FormatDate(std::string_view date, std::uint8_t layout) {
  return quiv::FormatDate(language_, records_, date, layout);
}
std::string DoorTextSink::FlagString(std::uint8_t flags) { return quiv::FlagString(flags); }
std::string DoorTextSink::TimeNow() { return TimeString(edges_, false, false); }
std::string DoorTextSink::DateNow() { return DateString(edges_); }
int DoorTextSink::DayOfWeek() { return edges_.Clock->Now().DayOfWeek; }
std::optional<MsgInfoTotals> DoorTextSink::MessageTotals() { return ReadMessageTotals(records_); }
std::optional<long> DoorTextSink::UserCount() { return ReadUserCount(records_); }
std::string DoorTextSink::GroupName(GroupKind kind, std::uint16_t group) { return ReadGroupName(paths_, kind, group); }

}  // namespace quiv
