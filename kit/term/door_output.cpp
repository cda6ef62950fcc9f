#include "kit/term/door_output.h"

#include <algorithm>
#include <array>

#include "base/cp437_case.h"
#include "kit/comm/fossil.h"
#include "kit/util/idle.h"
#include "kit/term/remote_encoder.h"
#include "kit/util/screen_helpers.h"
#include "kit/util/strings.h"
#include "base/key_codes.h"

namespace quiv {
namespace {

constexpr std::size_t kLineMax = TextChannel::kBufferSize - 2;  // room for CR LF

int NoOp(OutputRoad&, TextChannel&) { return 0; }

// The local console's own channel: the piece goes to the local screen only.
int LocalWrite(OutputRoad& road, TextChannel& c) {
  const std::string piece(c.Buffer.data(), c.BufPos);
  c.BufPos = 0;
  DoorEdges& edges = road.Parts.Edges;
  edges.Screen.TextAttr = edges.CurrentAttr;
  edges.Screen.Write(piece);
  RefreshConsole(edges);
  return 0;
}

// Before door open a line is read the same way; its echo reaches the local screen only,
// because standard output is still the local console.
int LocalRead(OutputRoad& road, TextChannel& c) {
  DoorReadLine(road, c);
  return 0;
}

bool IsBacktickCodeChar(char ch) {
  const char u = Cp437Upper(ch);
  return u == '+' || u == ',' || u == '-' || (u >= '0' && u <= '9') || (u >= 'A' && u <= 'H') ||
         u == 'L' || u == 'S' || u == 'X' || u == 'Y';
}

}  // namespace

void CentrePiece(OutputSlice& out, std::string_view piece) {
  OutputRoad& road = *out.Road;
  std::string t(piece.substr(0, kMaxString));
  for (std::size_t i; (i = t.find('`')) != std::string::npos;) {
    t.erase(i, 1);
    while (i < t.size() && IsBacktickCodeChar(t[i])) t.erase(i, 1);
    if (i < t.size() && t[i] == ':') t.erase(i, 1);
  }
  t = road.ReplaceMacroPairs(t);
  if (const auto lf = t.find('\n'); lf != std::string::npos) t.resize(lf);
  if (const auto cr = t.find('\r'); cr != std::string::npos) t.resize(cr);
  const int column = t.size() > 80 ? 1 : 41 - static_cast<int>(t.size()) / 2;
  RoadParts& p = road.Parts;
  MoveCursor(p.Mode, p.Records, p.Link, p.Screen, p.Out, p.Edges, static_cast<std::uint8_t>(column),
             static_cast<std::uint8_t>(CursorRow(p.Edges)));
}

namespace {

TextChannel MakeChannel(TextChannel::Mode mode, TextChannel::Proc open, TextChannel::Proc inOut,
                        TextChannel::Proc flush) {
  TextChannel c;
  c.ChannelMode = mode;
  c.Open = open;
  c.InOut = inOut;
  c.Flush = flush;
  c.Close = NoOp;
  return c;
}

TextChannel DoorChannel(OutputSlice& out, TextChannel::Mode mode) {
  TextChannel c = MakeChannel(mode, DoorOpenChannel, DoorTransfer, DoorTransfer);
  c.Open(*out.Road, c);
  return c;
}

}  // namespace

namespace detail {
void Append(OutputSlice& out, std::string_view text) {
  while (!text.empty()) {
    // Looked up each time round: the channel procedure may have swapped the channels.
    TextChannel& c = out.Output;
    const std::size_t n = std::min(text.size(), TextChannel::kBufferSize - c.BufPos);
    std::copy_n(text.begin(), n, c.Buffer.begin() + c.BufPos);
    c.BufPos = static_cast<std::uint16_t>(c.BufPos + n);
    text.remove_prefix(n);
    if (c.BufPos == TextChannel::kBufferSize) c.InOut(*out.Road, c);
  }
}
void EndStatement(OutputSlice& out) { out.Output.Flush(*out.Road, out.Output); }
}  // namespace detail

TextChannel LocalOutputChannel() {
  return MakeChannel(TextChannel::Mode::Output, NoOp, LocalWrite, LocalWrite);
}
TextChannel LocalInputChannel() { return MakeChannel(TextChannel::Mode::Input, NoOp, LocalRead, NoOp); }

int DoorOpenChannel(OutputRoad&, TextChannel& c) {
  if (c.ChannelMode == TextChannel::Mode::Input) c.Flush = NoOp;
  return 0;
}

int DoorTransfer(OutputRoad& road, TextChannel& c) {
  if (c.ChannelMode == TextChannel::Mode::Input) {
    DoorReadLine(road, c);
  } else if (c.BufPos == 0) {
    // A statement that filled the buffer exactly went out, and polled, as it filled: its
    // end flushes no piece and costs no second poll (nor a second reading of the clock).
    CheckTerminateRequest(road.Parts.Edges);
    return 0;
  } else {
    DoorWrite(road, c);
  }
  road.Poll();
  CheckTerminateRequest(road.Parts.Edges);
  return 0;
}

void DoorWrite(OutputRoad& road, TextChannel& c) {
  // Private copy first: what handlers reached through the road's key polls write meanwhile
  // goes through the channel as pieces of its own.
  std::array<char, TextChannel::kBufferSize> copy;
  const std::size_t size = c.BufPos;
  std::copy_n(c.Buffer.begin(), size, copy.begin());
  c.BufPos = 0;
  road.Piece(std::string_view(copy.data(), size));
}

void DoorReadLine(OutputRoad& road, TextChannel& c) {
  OutputSlice& out = road.Parts.Out;
  std::size_t count = 0;
  for (;;) {
    const std::uint8_t key = road.LineKey();
    if (key == 0) continue;  // extended keys have no place in a line
    if (key == kEnter) {
      WriteLn(out);
      break;
    }
    if (key == kBackspace) {
      if (count > 0) {
        --count;
        Write(out, "\b \b");
      }
      continue;
    }
    if (key < 32) continue;
    // A full line takes no more characters, and shows none: the buffer keeps its CR LF.
    // Backspace still works, so the line stays editable.
    if (count >= kLineMax) continue;
    if (key == '`')
      Write(out, "``");  // the filter shows a doubled backtick as one
    else
      Write(out, static_cast<char>(key));
    c.Buffer[count++] = static_cast<char>(key);
  }
  c.Buffer[count] = '\r';
  c.Buffer[count + 1] = '\n';
  c.BufEnd = static_cast<std::uint16_t>(count + 2);
  c.BufPos = 0;
}

std::string ReadLn(OutputSlice& out) {
  TextChannel& in = out.Input;
  if (in.BufPos >= in.BufEnd) in.InOut(*out.Road, in);
  std::string line;
  while (in.BufPos < in.BufEnd && in.Buffer[in.BufPos] != '\r' && in.Buffer[in.BufPos] != '\n')
    line += in.Buffer[in.BufPos++];
  if (in.BufPos < in.BufEnd && in.Buffer[in.BufPos] == '\r') ++in.BufPos;
  if (in.BufPos < in.BufEnd && in.Buffer[in.BufPos] == '\n') ++in.BufPos;
  return line;
}

void InstallDoorOutput(OutputSlice& out) {
  if (out.OutputInstalled) return;  // a second install would save the door's own channels
  out.SavedInput = out.Input;
  out.LocalConsole = out.Output;
  out.Input = DoorChannel(out, TextChannel::Mode::Input);
  out.Output = DoorChannel(out, TextChannel::Mode::Output);
  out.OutputInstalled = true;
}

void RestoreStandardChannels(OutputSlice& out) {
  if (!out.OutputInstalled) return;
  out.Input = out.SavedInput;
  out.Output = out.LocalConsole;
  out.OutputInstalled = false;
}

void FlushOutput(OutputSlice& out) {
  if (out.Output.BufPos > 0) out.Output.InOut(*out.Road, out.Output);
}

}  // namespace quiv
