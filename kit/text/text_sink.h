// TextSink: everything the two filter stages do or ask beyond their own state. The door's
// (kit/text/door_text_sink.h) is the remote encoders for colour and cursor, the door's
// TextActions for the actions, and the prompts, the clock and the BBS's files for data;
// tests record the calls. The stages themselves never touch a file, a clock or a port.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kit/text/text_actions.h"

namespace quiv {

struct MsgInfoTotals {
  std::uint16_t Low = 0;
  std::uint16_t High = 0;
  std::uint16_t Total = 0;
};

enum class GroupKind : std::uint8_t { File, Message };

// The actions of the control characters and ^K macros are TextActions (kit/text/text_actions.h).
class TextSink : public TextActions {
 public:
  // Colour and cursor (the remote encoders; the local screen changes in step).
  virtual void SendAttribute() = 0;
  virtual void SetTextColour(std::uint8_t colour) = 0;
  virtual void SetTextBackground(std::uint8_t colour) = 0;
  virtual void SetHighVideo() = 0;
  virtual void SetLowVideo() = 0;
  virtual void MoveCursor(std::uint8_t column, std::uint8_t row) = 0;
  virtual void ClearEol() = 0;
  virtual void ClearScreen() = 0;
  virtual void RepeatChar(std::uint8_t ch, std::uint8_t count) = 0;
  virtual int CursorColumn() = 0;  // local screen, 1-based
  virtual int CursorRow() = 0;


  // Data from outside the state.
  virtual std::string Prompt(std::uint16_t number) = 0;
  virtual std::string FormatDate(std::string_view date, std::uint8_t layout) = 0;
  virtual std::string FlagString(std::uint8_t flags) = 0;
  virtual std::string TimeNow() = 0;   // hh:mm
  virtual std::string DateNow() = 0;   // mm-dd-yy
  virtual int DayOfWeek() = 0;         // 0 = Sunday
  virtual std::optional<MsgInfoTotals> MessageTotals() = 0;  // nullopt: no MSGINFO.BBS
  virtual std::optional<long> UserCount() = 0;               // nullopt: no USERS.BBS
  virtual std::string GroupName(GroupKind kind, std::uint16_t group) = 0;  // empty on failure
};

}  // namespace quiv
