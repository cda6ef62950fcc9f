// DoorOutput: the dual local/remote text channel. Before it is installed, the standard
// channels are the local console's (writes reach the local screen only, a line is read
// from the keyboards with local echo); after, every write statement travels the road of a
// character to both screens in pieces of at most 128 characters, and a line read comes
// from either keyboard, edited and echoed on both.
//
// Write/WriteLn are one write statement each: every argument (text, a character, a
// number; an unsigned char is a number, as a Pascal byte is) goes into the standard
// output channel, which hands each full 128 characters on as a piece, and the rest when
// the statement ends.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

#include "kit/term/output_road.h"

namespace quiv {

namespace detail {
void Append(OutputSlice& out, std::string_view text);
void EndStatement(OutputSlice& out);
inline void AppendArg(OutputSlice& out, std::string_view text) { Append(out, text); }
inline void AppendArg(OutputSlice& out, const std::string& text) { Append(out, text); }
inline void AppendArg(OutputSlice& out, const char* text) { Append(out, text); }
inline void AppendArg(OutputSlice& out, char ch) { Append(out, std::string_view(&ch, 1)); }
template <std::integral T>
  requires(!std::same_as<T, char> && !std::same_as<T, bool>)
void AppendArg(OutputSlice& out, T number) {
  Append(out, std::to_string(number));
}
}  // namespace detail

// One write statement (above): the arguments in order, to both screens.
template <class... Args>
void Write(OutputSlice& out, const Args&... args) {
  (detail::AppendArg(out, args), ...);
  detail::EndStatement(out);
}
// Write with a line end (CR LF) after the arguments.
template <class... Args>
void WriteLn(OutputSlice& out, const Args&... args) {
  (detail::AppendArg(out, args), ...);
  detail::Append(out, "\r\n");
  detail::EndStatement(out);
}
// The centring code's move: the cursor goes to the column that centres the visible width
// of piece (backtick codes left out, text macros as they expand, up to a line end) in the
// current row. The channel does it for a piece that starts "`C:"; a write made of several
// pieces measures them together here first.
void CentrePiece(OutputSlice& out, std::string_view piece);
// Reads one line from standard input (the line end is not part of it).
std::string ReadLn(OutputSlice& out);

// Makes the door's channels the standard ones (door open calls it).
void InstallDoorOutput(OutputSlice& out);
// Puts the standard channels back to SavedInput and LocalConsole (exit handler).
void RestoreStandardChannels(OutputSlice& out);
// Hands any text still pending in standard output to its channel at once.
void FlushOutput(OutputSlice& out);

// The channel procedures, for the record and for tests.
int DoorOpenChannel(OutputRoad& road, TextChannel& c);
int DoorTransfer(OutputRoad& road, TextChannel& c);
// Outputs the channel's pending piece on the road of a character.
void DoorWrite(OutputRoad& road, TextChannel& c);
// Reads one edited line (at most 126 characters) into the channel's buffer, CR LF after it.
void DoorReadLine(OutputRoad& road, TextChannel& c);
// The standard channels as they are before door open.
TextChannel LocalOutputChannel();
TextChannel LocalInputChannel();

}  // namespace quiv
