#include "kit/term/door_output.h"

#include <algorithm>
#include <array>

#include "kit/comm/fossil.h"
#include "kit/util/idle.h"
#include "kit/term/avatar_collector.h"
#include "kit/term/local_interpreters.h"
#include "kit/term/remote_encoder.h"
#include "kit/util/screen_helpers.h"
#include "kit/util/strings.h"
#include "base/key_codes.h"

namespace quiv {
namespace {

constexpr std::size_t kLineMax = TextChannel::kBufferSize - 2;  // room for CR LF

int NoOp(TermState&, TextChannel&) { return 0; }

// The local console's own channel: the piece goes to the local screen only.
int LocalWrite(TermState& s, TextChannel& c) {
  const std::string piece(c.Buffer.data(), c.BufPos);
  c.BufPos = 0;
  s.Screen.TextAttr = s.CurrentAttr;
  s.Screen.Write(piece);
  RefreshConsole(s);
  return 0;
}

// Before door open a line is read the same way; its echo reaches the local screen only,
// because standard output is still the local console.
int LocalRead(TermState& s, TextChannel& c) {
  DoorReadLine(s, c);
  return 0;
}

bool IsBacktickCodeChar(char ch) {
  const char u = UpCaseChar(ch);
  return u == '+' || u == ',' || u == '-' || (u >= '0' && u <= '9') || (u >= 'A' && u <= 'H') ||
         u == 'L' || u == 'S' || u == 'X' || u == 'Y';
}

}  // namespace

void CentrePiece(TermState& s, std::string_view piece) {
  std::string t(piece.substr(0, kMaxString));
  for (std::size_t i; (i = t.find('`')) != std::string::npos;) {
    t.erase(i, 1);
    while (i < t.size() && IsBacktickCodeChar(t[i])) t.erase(i, 1);
    if (i < t.size() && t[i] == ':') t.erase(i, 1);
  }
  t = s.Stages->ReplaceMacroPairs(s, t);
  if (const auto lf = t.find('\n'); lf != std::string::npos) t.resize(lf);
  if (const auto cr = t.find('\r'); cr != std::string::npos) t.resize(cr);
  const int column = t.size() > 80 ? 1 : 41 - static_cast<int>(t.size()) / 2;
  MoveCursor(s, static_cast<std::uint8_t>(column), static_cast<std::uint8_t>(CursorRow(s)));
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

TextChannel DoorChannel(TermState& s, TextChannel::Mode mode) {
  TextChannel c = MakeChannel(mode, DoorOpenChannel, DoorTransfer, DoorTransfer);
  c.Open(s, c);
  return c;
}

}  // namespace

namespace detail {
void Append(TermState& s, std::string_view text) {
  while (!text.empty()) {
    // Looked up each time round: the channel procedure may have swapped the channels.
    TextChannel& c = s.Output;
    const std::size_t n = std::min(text.size(), TextChannel::kBufferSize - c.BufPos);
    std::copy_n(text.begin(), n, c.Buffer.begin() + c.BufPos);
    c.BufPos = static_cast<std::uint16_t>(c.BufPos + n);
    text.remove_prefix(n);
    if (c.BufPos == TextChannel::kBufferSize) c.InOut(s, c);
  }
}
void EndStatement(TermState& s) { s.Output.Flush(s, s.Output); }
}  // namespace detail

TextChannel LocalOutputChannel() {
  return MakeChannel(TextChannel::Mode::Output, NoOp, LocalWrite, LocalWrite);
}
TextChannel LocalInputChannel() { return MakeChannel(TextChannel::Mode::Input, NoOp, LocalRead, NoOp); }

int DoorOpenChannel(TermState&, TextChannel& c) {
  if (c.ChannelMode == TextChannel::Mode::Input) c.Flush = NoOp;
  return 0;
}

int DoorTransfer(TermState& s, TextChannel& c) {
  if (c.ChannelMode == TextChannel::Mode::Input) {
    DoorReadLine(s, c);
  } else if (c.BufPos == 0) {
    // A statement that filled the buffer exactly went out, and polled, as it filled: its
    // end flushes no piece and costs no second poll (nor a second reading of the clock).
    CheckTerminateRequest(s);
    return 0;
  } else {
    DoorWrite(s, c);
  }
  s.Stages->KeyAvailable(s);
  CheckTerminateRequest(s);
  return 0;
}

void DoorWrite(TermState& s, TextChannel& c) {
  // Private copy first: what handlers reached through KeyAvailable write meanwhile goes
  // through the channel as pieces of its own.
  std::array<char, TextChannel::kBufferSize> copy;
  const std::size_t size = c.BufPos;
  std::copy_n(c.Buffer.begin(), size, copy.begin());
  c.BufPos = 0;
  const std::string_view piece(copy.data(), size);
  if (piece.size() >= 3 && piece[0] == '`' && UpCaseChar(piece[1]) == 'C' && piece[2] == ':')
    CentrePiece(s, piece);
  std::string out;
  for (std::size_t at = 0; at < piece.size();) {
    if (s.Stages->DisplayAborted(s)) break;  // nothing after the abort is shown
    if (s.Stages->AbortKeysSet(s) && s.Stages->KeyAvailable(s)) s.Stages->CheckAbortKey(s);
    // Plain text passes AVATAR capture and the filter unchanged: the whole run goes to both
    // screens at once. Only the codes and controls take the road one character at a time.
    // An abort key just taken still lets the character in hand out, and no more.
    const std::string_view rest = piece.substr(at, s.Stages->DisplayAborted(s) ? 1 : std::string_view::npos);
    std::size_t run = AvatarPlainRun(s.Avatar.AvatarBuffer,
                                     {reinterpret_cast<const std::uint8_t*>(rest.data()), rest.size()});
    if (run > 0) run = s.Stages->FilterPlainRun(s, rest.substr(0, run));
    if (run > 0) {
      SendRemoteString(s, s, rest.substr(0, run));
      AnsiLocalText(s, rest.substr(0, run));
      at += run;
      continue;
    }
    out.clear();
    for (char a : AvatarCollect(s, static_cast<std::uint8_t>(piece[at++])))
      out += s.Stages->FilterChar(s, static_cast<std::uint8_t>(a));
    if (out.empty()) continue;
    SendRemoteString(s, s, out);
    AnsiLocalText(s, out);
  }
  RefreshConsole(s);
}

void DoorReadLine(TermState& s, TextChannel& c) {
  std::size_t count = 0;
  for (;;) {
    const std::uint8_t key = s.Stages->LineKey(s);
    if (key == 0) continue;  // extended keys have no place in a line
    if (key == kEnter) {
      WriteLn(s);
      break;
    }
    if (key == kBackspace) {
      if (count > 0) {
        --count;
        Write(s, "\b \b");
      }
      continue;
    }
    if (key < 32) continue;
    // A full line takes no more characters, and shows none: the buffer keeps its CR LF.
    // Backspace still works, so the line stays editable.
    if (count >= kLineMax) continue;
    if (key == '`')
      Write(s, "``");  // the filter shows a doubled backtick as one
    else
      Write(s, static_cast<char>(key));
    c.Buffer[count++] = static_cast<char>(key);
  }
  c.Buffer[count] = '\r';
  c.Buffer[count + 1] = '\n';
  c.BufEnd = static_cast<std::uint16_t>(count + 2);
  c.BufPos = 0;
}

std::string ReadLn(TermState& s) {
  TextChannel& in = s.Input;
  if (in.BufPos >= in.BufEnd) in.InOut(s, in);
  std::string line;
  while (in.BufPos < in.BufEnd && in.Buffer[in.BufPos] != '\r' && in.Buffer[in.BufPos] != '\n')
    line += in.Buffer[in.BufPos++];
  if (in.BufPos < in.BufEnd && in.Buffer[in.BufPos] == '\r') ++in.BufPos;
  if (in.BufPos < in.BufEnd && in.Buffer[in.BufPos] == '\n') ++in.BufPos;
  return line;
}

void InstallDoorOutput(TermState& s) {
  if (s.OutputInstalled) return;  // a second install would save the door's own channels
  s.SavedInput = s.Input;
  s.LocalConsole = s.Output;
  s.Input = DoorChannel(s, TextChannel::Mode::Input);
  s.Output = DoorChannel(s, TextChannel::Mode::Output);
  s.OutputInstalled = true;
}

void RestoreStandardChannels(TermState& s) {
  if (!s.OutputInstalled) return;
  s.Input = s.SavedInput;
  s.Output = s.LocalConsole;
  s.OutputInstalled = false;
}

void FlushOutput(TermState& s) {
  if (s.Output.BufPos > 0) s.Output.InOut(s, s.Output);
}

}  // namespace quiv
