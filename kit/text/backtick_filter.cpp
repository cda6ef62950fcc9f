#include "kit/text/backtick_filter.h"

#include <algorithm>
#include <array>

#include "base/cp437_case.h"
#include "kit/util/strings.h"

namespace quiv {
namespace {

constexpr char kBacktick = '`';
constexpr std::string_view kCodeLetters = "ABCDEFGHLSXY";
constexpr std::string_view kParameterChars = "+,-0123456789:";

bool IsCodeLetter(char up) { return kCodeLetters.find(up) != std::string_view::npos; }
bool IsParameterChar(char up) { return kParameterChars.find(up) != std::string_view::npos; }

// StrToInt, then the low 16 bits as a signed number.
std::int16_t CodeNumber(std::string_view text) { return static_cast<std::int16_t>(StrToInt(text)); }
std::uint8_t LowByte(int v) { return static_cast<std::uint8_t>(v & 0xFF); }
bool IsSigned(std::string_view text) { return !text.empty() && (text[0] == '+' || text[0] == '-'); }

// A signed value is relative to the cursor; the result never drops below 1.
int Coordinate(std::string_view text, int cursor) {
  int v = CodeNumber(text);
  if (IsSigned(text)) v += cursor;
  return v;
}

void CarryOut(BacktickSlice slice, char letter, std::string_view params, TextSink& sink) {
  const std::size_t comma = params.find(',');
  switch (letter) {
    case 'A':  // attribute; a plain caller keeps the local colour too
      if (slice.ColourCaller) slice.CurrentAttr = LowByte(CodeNumber(params));
      sink.SendAttribute();
      break;
    case 'B':  // background
      sink.SetTextBackground(LowByte(CodeNumber(params)));
      break;
    case 'C':  // centring: the output channel measures the write; nothing here
      break;
    case 'D':  // repeat character c, n times
      if (comma == std::string_view::npos) break;  // no values: nothing to repeat
      sink.RepeatChar(LowByte(CodeNumber(params.substr(0, comma))),
                      LowByte(CodeNumber(params.substr(comma + 1))));
      break;
    case 'E':  // clear to end of line
      sink.ClearEol();
      break;
    case 'F':  // foreground, 16 and up blink
      sink.SetTextColour(LowByte(CodeNumber(params)));
      break;
    case 'G': {  // go to x,y; a signed half is relative
      if (comma == std::string_view::npos) break;  // no position given: stay
      const int x = std::max(1, Coordinate(params.substr(0, comma), sink.CursorColumn()));
      const int y = std::max(1, Coordinate(params.substr(comma + 1), sink.CursorRow()));
      sink.MoveCursor(LowByte(x), LowByte(y));
      break;
    }
    case 'H':  // high video
      sink.SetHighVideo();
      break;
    case 'L':  // low video
      sink.SetLowVideo();
      break;
    case 'S':  // clear screen
      sink.ClearScreen();
      break;
    case 'X': {  // column
      const int row = sink.CursorRow();
      if (IsSigned(params))
        sink.MoveCursor(LowByte(std::max(1, Coordinate(params, sink.CursorColumn()))), LowByte(row));
      else
        sink.MoveCursor(LowByte(CodeNumber(params)), LowByte(row));
      break;
    }
    case 'Y': {  // row
      const int column = sink.CursorColumn();
      if (IsSigned(params))
        sink.MoveCursor(LowByte(column), LowByte(std::max(1, Coordinate(params, sink.CursorRow()))));
      else
        sink.MoveCursor(LowByte(column), LowByte(CodeNumber(params)));
      break;
    }
    default:
      break;
  }
}

std::string TakeBuffer(std::string& buffer) {
  std::string out;
  out.swap(buffer);
  return out;
}

}  // namespace

std::optional<std::string> FeedBacktick(BacktickSlice slice, std::uint8_t byte, TextSink& sink) {
  std::string& buffer = slice.CodeBuffer;
  const char ch = static_cast<char>(byte);
  if (buffer.empty() && ch != kBacktick) return std::nullopt;

  const char up = Cp437Upper(ch);
  if (!IsCodeLetter(up) && !IsParameterChar(up) && ch != kBacktick) {
    std::string out = TakeBuffer(buffer);
    out += ch;
    return out;
  }
  if (buffer.size() < kCodeBufferSize) buffer += ch;

  if (buffer.size() == 2 && !IsCodeLetter(Cp437Upper(buffer[1]))) {
    if (buffer[1] == kBacktick) buffer.pop_back();  // a doubled backtick is one backtick
    return TakeBuffer(buffer);
  }
  // Anything but a parameter after the letter ends the code as text; so does a backtick,
  // which therefore never opens a second code inside the first.
  if (buffer.size() > 2 && !IsParameterChar(Cp437Upper(buffer.back()))) return TakeBuffer(buffer);
  if (ch != ':') return std::string();

  // The last character held is dropped in the colon's place: when the buffer was full, that
  // is a parameter character, as the code's length rule has it.
  const std::string code = TakeBuffer(buffer);
  const std::string_view body = std::string_view(code).substr(1, code.size() - 2);
  // The action may write through the output channel again; the buffer is already empty, so
  // those characters are plain text there.
  CarryOut(slice, Cp437Upper(body[0]), body.substr(1), sink);
  return std::string();
}

std::string RunBacktickCodes(BacktickSlice slice, std::string_view text, TextSink& sink) {
  std::string buffer;  // the outer code buffer is not disturbed
  std::string out;
  for (char c : text) {
    const auto b = static_cast<std::uint8_t>(c);
    if (auto r = FeedBacktick({buffer, slice.CurrentAttr, slice.ColourCaller}, b, sink))
      out += *r;
    else
      out += c;
  }
  return Cut255(out + buffer);
}

}  // namespace quiv
