#include "kit/term/avatar_interpreter.h"

#include <algorithm>

#include "kit/term/remote_codes.h"

namespace quiv {

namespace {

constexpr std::uint8_t kCtrlL = 0x0C;
constexpr std::uint8_t kCtrlV = 0x16;
constexpr std::uint8_t kCtrlY = 0x19;

std::uint8_t At(std::string_view code, std::size_t i) { return static_cast<std::uint8_t>(code[i]); }

// The lowest row an area command may touch: the status bar keeps rows 24 and 25 unless it is
// switched off (page 10).
int LastAreaRow(const AvatarContext& ctx) { return ctx.StatusPage == 10 ? CellScreen::kRows : 23; }

// ^V^J (up) and ^V^K (down): n, top, left, bottom, right.
void ScrollArea(AvatarContext& ctx, std::string_view code, bool up) {
  const int n = At(code, 2);
  const int limit = LastAreaRow(ctx);
  auto corner = [&](std::size_t i, int most) { return std::min(std::max<int>(At(code, i), 1), most); };
  const int top = corner(3, limit);
  const int left = corner(4, CellScreen::kColumns);
  const int bottom = corner(5, limit);
  const int right = corner(6, CellScreen::kColumns);
  if (top > bottom || left > right) return;  // an inverted area is no area
  ctx.Screen.TextAttr = ctx.CurrentAttr;
  if (n == 0)
    ctx.Screen.FillRect(left, top, right, bottom, ' ', ctx.CurrentAttr);
  else
    ctx.Screen.ScrollRect(left, top, right, bottom, n, up);
}

// ^V^M, and ^V^L through it: a rectangle from the cursor, cut at the screen's usable edges.
void InitArea(AvatarContext& ctx, std::uint8_t attr, std::uint8_t ch, int lines, int columns) {
  ctx.RemoteAttr = attr;
  ctx.CurrentAttr = attr;
  if (lines == 0 || columns == 0) return;
  const int x = ctx.Screen.CursorX();
  const int y = ctx.Screen.CursorY();
  const int right = std::min(x + columns - 1, CellScreen::kColumns);
  const int bottom = std::min(y + lines - 1, LastAreaRow(ctx));
  ctx.Screen.FillRect(x, y, right, bottom, ch, attr);
}

// ^V^Y len pattern... count: the pattern goes through the output channel count times.
void RepeatPattern(AvatarContext& ctx, std::string_view code) {
  if (ctx.State.PatternRepeating) return;
  const std::string pattern(code.substr(3, At(code, 2)));
  const int count = At(code, code.size() - 1);
  struct Guard {
    bool& Flag;
    ~Guard() { Flag = false; }  // also when the program ends inside a write
  } guard{ctx.State.PatternRepeating};
  ctx.State.PatternRepeating = true;
  for (int i = 0; i < count; ++i) ctx.Sink.WriteOutput(pattern);
}

}  // namespace

void AvatarExecute(AvatarContext& ctx, std::string_view code) {
  CellScreen& screen = ctx.Screen;
  const int x = screen.WhereX();
  const int y = screen.WhereY();
  bool endsInsert = true;
  if (At(code, 0) == kCtrlL) {  // clear screen in cyan
    ctx.CurrentAttr = 0x03;
    ctx.RemoteAttr = 0x03;
    screen.TextAttr = 0x03;
    screen.ClrScr();
  } else if (At(code, 0) == kCtrlY) {  // ^Y ch count, on the local screen only
    endsInsert = false;
    screen.TextAttr = ctx.CurrentAttr;
    const std::uint8_t ch = At(code, 1);
    const int count = At(code, 2);
    if (ch >= 0x20) {
      const std::string run(static_cast<std::size_t>(count), static_cast<char>(ch));
      screen.PutText(reinterpret_cast<const std::uint8_t*>(run.data()), run.size());
    } else {
      for (int i = 0; i < count; ++i) screen.Put(ch);
    }
  } else {
    switch (At(code, 1)) {
      case 0x01:  // ^V^A attr: blink comes only with ^V^B
        ctx.CurrentAttr = At(code, 2) & 0x7F;
        ctx.RemoteAttr = ctx.CurrentAttr;
        break;
      case 0x02:  // ^V^B blink on
        ctx.CurrentAttr |= 0x80;
        ctx.RemoteAttr = ctx.CurrentAttr;
        break;
      case 0x03:  // ^V^C up
        screen.GotoXY(x, y - 1);
        break;
      case 0x04:  // ^V^D down
        screen.GotoXY(x, y + 1);
        break;
      case 0x05:  // ^V^E left
        screen.GotoXY(x - 1, y);
        break;
      case 0x06:  // ^V^F right
        screen.GotoXY(x + 1, y);
        break;
      case 0x07:  // ^V^G clear to end of line
        screen.TextAttr = ctx.CurrentAttr;
        screen.ClrEol();
        break;
      case 0x08:  // ^V^H row col
        screen.GotoXY(At(code, 3), At(code, 2));
        break;
      case 0x09:  // ^V^I insert mode on
        ctx.InsertMode = 1;
        endsInsert = false;
        break;
      case 0x0A:  // ^V^J scroll area up
      case 0x0B:  // ^V^K scroll area down
        ScrollArea(ctx, code, At(code, 1) == 0x0A);
        break;
      case 0x0C:  // ^V^L attr lines cols: clear area (no blink)
        InitArea(ctx, At(code, 2) & 0x7F, ' ', At(code, 3), At(code, 4));
        break;
      case 0x0D:  // ^V^M attr ch lines cols: fill area
        InitArea(ctx, At(code, 2), At(code, 3), At(code, 4), At(code, 5));
        break;
      case 0x0E:  // ^V^N delete character
        screen.DeleteCell(ctx.RemoteAttr);
        break;
      case kCtrlY:  // ^V^Y: repeated by AvatarInterpret, never carried out here
        endsInsert = false;
        break;
      default:
        break;
    }
  }
  if (endsInsert) ctx.InsertMode = 0;
  screen.TextAttr = ctx.CurrentAttr;
}

std::string AvatarInterpret(AvatarContext& ctx, std::uint8_t ch) {
  std::string& buffer = ctx.State.AvatarBuffer;
  switch (AvatarFeed(buffer, ch)) {
    case AvatarStep::PassOn:
      return std::string(1, static_cast<char>(ch));
    case AvatarStep::Collecting:
      return {};
    case AvatarStep::NotAvatar: {
      std::string text;
      text.swap(buffer);
      return text;
    }
    case AvatarStep::Complete:
      break;
  }
  std::string code;
  code.swap(buffer);  // empty before anything runs: a pattern comes back through here
  if (At(code, 0) == kCtrlV && At(code, 1) == kCtrlY) {
    // The caller gets the pattern as ordinary output, not the code.
    RepeatPattern(ctx, code);
    return {};
  }
  // ^L: the caller's terminal is put in cyan first, as the local screen is.
  if (At(code, 0) == kCtrlL) ctx.Sink.SendRemote(kAvatarCyan);
  AvatarExecute(ctx, code);
  ctx.Sink.SendRemote(code);
  return {};
}

}  // namespace quiv
