#include "kit/term/ansi_interpreter.h"

#include <array>
#include <type_traits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "kit/term/remote_codes.h"
#include "base/key_codes.h"

namespace quiv {

namespace {

// The foreground and background setters of the colour routines, on the local attribute.
constexpr std::uint8_t WithForeground(std::uint8_t attr, std::uint8_t colour) {
  const std::uint8_t fg = colour >= 16 ? static_cast<std::uint8_t>((colour & 0x0F) | 0x80) : colour;
  return static_cast<std::uint8_t>((attr & 0x70) | fg);
}
constexpr std::uint8_t WithBackground(std::uint8_t attr, std::uint8_t colour) {
  return static_cast<std::uint8_t>((attr & 0x8F) | ((colour & 0x07) << 4));
}

// One SGR parameter's effect on the local attribute, as the colour routines give it.
constexpr std::uint8_t SgrStep(std::uint8_t a, std::uint8_t v, std::uint8_t remote) {
  switch (v) {
    case 0:  // reset
      return static_cast<std::uint8_t>(WithBackground(WithForeground(a, 7), 0) & 0xF7);
    case 1:  // bold: bright
      return static_cast<std::uint8_t>(a | 0x08);
    case 2:
    case 22:
      return static_cast<std::uint8_t>(a & 0xF7);
    case 4:  // underline: shown as blue
      return WithForeground(a, 1);
    case 5:
      return static_cast<std::uint8_t>(a | 0x80);
    case 7:  // reverse
      return WithBackground(WithForeground(a, 0), 7);
    case 8:  // concealed
      return WithBackground(WithForeground(a, 0), 0);
    case 24:
      return WithForeground(a, 7);
    case 25:  // blink off: back to the caller's foreground before this sequence
      return WithForeground(a, static_cast<std::uint8_t>(remote & 0x0F));
    case 27:
      return WithBackground(WithForeground(a, 7), 0);
    default:
      if (v >= 30 && v <= 37) return WithForeground(a, static_cast<std::uint8_t>((a & 0x88) + AnsiColourMap[v - 30]));
      if (v >= 40 && v <= 47) return WithBackground(a, AnsiColourMap[v - 40]);
      return a;
  }
}

// Every step keeps some bits of the attribute and sets others (25 also takes the caller's
// foreground), so a parameter is one table look-up.
struct SgrBits {
  std::uint8_t Keep, Set;
};
constexpr std::array<SgrBits, 256> MakeSgrTable() {
  std::array<SgrBits, 256> t{};
  for (int v = 0; v < 256; ++v) {
    const auto zeros = SgrStep(0x00, static_cast<std::uint8_t>(v), 0),
               ones = SgrStep(0xFF, static_cast<std::uint8_t>(v), 0);
    t[static_cast<std::size_t>(v)] = {static_cast<std::uint8_t>(ones & ~zeros), zeros};
  }
  return t;
}
constexpr std::array<SgrBits, 256> kSgr = MakeSgrTable();
constexpr std::uint8_t kBlinkOff = 25;

constexpr std::uint8_t SgrByTable(std::uint8_t a, std::uint8_t v, std::uint8_t remote) {
  const std::uint8_t caller = v == kBlinkOff ? static_cast<std::uint8_t>(remote & 0x0F) : 0;
  return static_cast<std::uint8_t>((a & kSgr[v].Keep) | kSgr[v].Set | caller);
}
constexpr bool SgrRowIsExact(std::uint8_t value) {
  // Only 25 reads the caller's colour.
  for (int a = 0; a < 256; ++a) {
    const auto attr = static_cast<std::uint8_t>(a);
    const std::uint8_t remote = value == kBlinkOff ? attr ^ 0x5A : 0;
    if (SgrByTable(attr, value, remote) != SgrStep(attr, value, remote)) return false;
  }
  return true;
}
// One constant evaluation per parameter value: the whole table at once is more steps than a
// compiler's constant evaluator allows.
template <std::size_t... V>
constexpr bool SgrTableIsExact(std::index_sequence<V...>) {
  return (std::bool_constant<SgrRowIsExact(static_cast<std::uint8_t>(V))>::value && ...);
}
static_assert(SgrTableIsExact(std::make_index_sequence<256>{}));

// Bytes that never need the interpreter's attention outside a sequence (no ESC, no control
// byte the screen treats specially), so runs of them go to the screen in one call.
constexpr bool IsPlainGlyph(std::uint8_t b) { return b >= 0x20; }

// Where the run of plain glyphs that starts at p ends: 16 bytes at a time where the machine
// has it.
const std::uint8_t* PlainRunEnd(const std::uint8_t* p, const std::uint8_t* end) {
#if defined(__SSE2__)
  const __m128i space = _mm_set1_epi8(0x20);
  for (; end - p >= 16; p += 16) {
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // b >= 20h exactly where max(b, 20h) == b (unsigned bytes).
    const int plain = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(b, space), b));
    if (plain != 0xFFFF) return p + __builtin_ctz(static_cast<unsigned>(~plain));
  }
#endif
  while (p < end && IsPlainGlyph(*p)) ++p;
  return p;
}

}  // namespace

void AnsiInterpreter::Feed(std::uint8_t ch) {
  screen_.TextAttr = current_;
  if (ch == kEsc) {
    StartSequence();
  } else if (!st_.AnsiEscActive) {
    Text(ch);
  } else {
    Sequence(ch);
  }
}

void AnsiInterpreter::Feed(std::span<const std::uint8_t> bytes) {
  screen_.TextAttr = current_;
  const std::uint8_t* p = bytes.data();
  const std::uint8_t* const end = p + bytes.size();
  // Nothing the interpreter does changes insert mode; read once, not after every store.
  const bool inserting = insert_ != 0;
  while (p < end) {
    if (!st_.AnsiEscActive) {
      if (!inserting && IsPlainGlyph(*p)) {
        const std::uint8_t* q = PlainRunEnd(p + 1, end);
        screen_.PutText(p, static_cast<std::size_t>(q - p), static_cast<std::size_t>(end - p));
        p = q;
        continue;
      }
      if (*p == kEsc && WholeSequence(p, end)) continue;
      const std::uint8_t ch = *p++;
      if (ch == kEsc)
        StartSequence();
      else
        Text(ch);
      continue;
    }
    const std::uint8_t ch = *p++;
    if (ch >= '0' && ch <= '9' && !st_.PrivateSequence) {
      // Most of a sequence is its parameters' digits: Sequence's path for them, inline.
      st_.JustOpened = false;
      Digit(ch);
    } else if (ch == kEsc) {
      StartSequence();
    } else {
      Sequence(ch);
    }
  }
}

// ESC [ with its parameters read in one go, locals in place of the state, and the final byte
// carried out; the state is left as the byte road leaves it, also when the chunk ends first
// or a "[" or ESC comes before the final byte (the byte road goes on from there). False,
// nothing taken, for what the byte road must see: no "[", or a private sequence.
bool AnsiInterpreter::WholeSequence(const std::uint8_t*& at, const std::uint8_t* end) {
  const std::uint8_t* q = at + 1;
  if (q == end || *q != '[') return false;
  ++q;
  if (q < end && (*q == '?' || *q == '=' || *q == '>')) return false;
  const std::uint8_t* const opened = q;
  ClearParams();
  // The parameter being read stays in a register (a byte store could alias any of the state)
  // and goes to the store at the next ";" or the end. A parameter got digits exactly when
  // the byte before its end is one: it is digits between separators.
  std::uint8_t* const params = st_.AnsiParams.data();
  const auto digitBefore = [](const std::uint8_t* at) { return static_cast<unsigned>(at[-1]) - '0' <= 9; };
  int index = 1;
  int written = 0;
  unsigned value = 0;
  bool overflow = false;
  for (; q < end; ++q) {
    const unsigned digit = static_cast<unsigned>(*q) - '0';
    if (digit <= 9) {
      const unsigned next = value * 10 + digit;
      // A value that would pass 255: the digit is dropped and what follows is text again.
      if (next > 255) {
        overflow = true;
        break;
      }
      value = next;
      continue;
    }
    if (*q != ';') break;
    if (digitBefore(q)) {
      params[index] = static_cast<std::uint8_t>(value);
      written = index;
    }
    value = 0;
    if (++index > kAnsiParamCount) {
      // Past the store: digits and separators are ignored up to the end of the sequence.
      for (++q; q < end && (*q == ';' || static_cast<unsigned>(*q) - '0' <= 9); ++q) {
      }
      break;
    }
  }
  if (index <= kAnsiParamCount && q > opened && digitBefore(q)) {
    params[index] = static_cast<std::uint8_t>(value);
    written = index;
  }
  if (q == opened) index = 0;  // neither a digit nor a ";"
  st_.AnsiParamIndex = static_cast<std::uint8_t>(index);
  st_.ParamsWritten = static_cast<std::uint8_t>(written);
  st_.PrivateSequence = false;
  if (overflow) {
    st_.AnsiEscActive = false;
    st_.JustOpened = false;
    at = q + 1;
    return true;
  }
  st_.JustOpened = q == opened && q == end;
  if (q == end || *q == '[' || *q == kEsc) {
    st_.AnsiEscActive = true;
    at = q;
    return true;
  }
  st_.AnsiEscActive = false;
  at = q + 1;
  if (*q == 'm') {
    SelectGraphicRendition();  // most sequences by far
  } else {
    Command(*q);
  }
  return true;
}

void AnsiInterpreter::Text(std::uint8_t ch) {
  // Insert mode shifts the line for what makes a glyph, not for the screen's control bytes.
  if (insert_ != 0 && ch != 0x07 && ch != 0x08 && ch != 0x09 && ch != 0x0A && ch != 0x0D)
    screen_.InsertCell();
  screen_.Put(ch);
}

void AnsiInterpreter::ClearParams() {
  st_.AnsiParamIndex = 0;
  const int used = st_.ParamsWritten < kAnsiParamCount ? st_.ParamsWritten : kAnsiParamCount;
  for (int i = 1; i <= used; ++i) st_.AnsiParams[i] = 0;
  st_.ParamsWritten = 0;
}

void AnsiInterpreter::Digit(std::uint8_t ch) {
  if (st_.AnsiParamIndex == 0) st_.AnsiParamIndex = 1;
  const int index = st_.AnsiParamIndex;
  if (index > kAnsiParamCount) return;  // past the store: ignored
  std::uint8_t& v = st_.AnsiParams[index];
  const int digit = ch - '0';
  if (v < 25 || (v == 25 && digit < 6)) {
    v = static_cast<std::uint8_t>(v * 10 + digit);
    if (index > st_.ParamsWritten) st_.ParamsWritten = static_cast<std::uint8_t>(index);
  } else {
    // The value would pass 255: the digit is dropped and what follows is text again.
    st_.AnsiEscActive = false;
  }
}

// A new ESC inside a sequence starts over; the parameters stay until the next "[".
void AnsiInterpreter::StartSequence() {
  st_.AnsiEscActive = true;
  st_.JustOpened = false;
  st_.PrivateSequence = false;
}

void AnsiInterpreter::Sequence(std::uint8_t ch) {
  if (st_.PrivateSequence) {
    // Parameters and intermediates go by; the final byte (40h-7Eh) ends it, unshown.
    if (ch >= 0x40 && ch <= 0x7E) {
      st_.PrivateSequence = false;
      st_.AnsiEscActive = false;
    }
    return;
  }
  const bool opened = st_.JustOpened;
  st_.JustOpened = false;
  if (opened && (ch == '?' || ch == '=' || ch == '>')) {
    st_.PrivateSequence = true;
    return;
  }
  if (ch >= '0' && ch <= '9') return Digit(ch);
  switch (ch) {
    case '[':
      st_.JustOpened = true;
      return ClearParams();
    case ';':
      if (st_.AnsiParamIndex == 0) st_.AnsiParamIndex = 1;
      if (st_.AnsiParamIndex <= kAnsiParamCount) ++st_.AnsiParamIndex;
      return;
    default:
      st_.AnsiEscActive = false;
      return Command(ch);
  }
}

int AnsiInterpreter::Count() const { return st_.AnsiParamIndex == 0 ? 1 : st_.AnsiParams[1]; }

void AnsiInterpreter::Command(std::uint8_t letter) {
  if (letter == 'm') return SelectGraphicRendition();  // most commands by far
  const int x = screen_.WhereX();
  const int y = screen_.WhereY();
  const int width = screen_.WindowRight() - screen_.WindowLeft() + 1;
  const int height = screen_.WindowBottom() - screen_.WindowTop() + 1;
  switch (letter) {
    case 'H':  // CUP
    case 'f': {  // HVP
      const int row = st_.AnsiParams[1] == 0 ? 1 : st_.AnsiParams[1];
      const int column = st_.AnsiParams[2] == 0 ? 1 : st_.AnsiParams[2];
      screen_.GotoXY(column, row);  // outside the window: stays
      break;
    }
    case 'A': {  // CUU: a move past the top is not made at all
      const int n = Count();
      if (n < y) screen_.GotoXY(x, y - n);
      break;
    }
    case 'B': {  // CUD
      const int n = Count();
      if (y + n <= height) screen_.GotoXY(x, y + n);
      break;
    }
    case 'C': {  // CUF
      const int n = Count();
      if (x + n <= width) screen_.GotoXY(x + n, y);
      break;
    }
    case 'D': {  // CUB
      const int n = Count();
      if (n < x) screen_.GotoXY(x - n, y);
      break;
    }
    case 'J':  // ED: only "whole screen" is known
      if (st_.AnsiParams[1] == 2) screen_.ClrScr();
      break;
    case 'K':  // EL
      screen_.ClrEol();
      break;
    case 'L': {  // IL
      const int n = Count() < height ? Count() : height;
      for (int i = 0; i < n; ++i) screen_.InsLine();
      break;
    }
    case 'M': {  // DL
      const int n = Count() < height ? Count() : height;
      for (int i = 0; i < n; ++i) screen_.DelLine();
      break;
    }
    case 's':  // SCP
      st_.SavedCursorColumn = static_cast<std::uint8_t>(x);
      st_.SavedCursorRow = static_cast<std::uint8_t>(y);
      break;
    case 'u':  // RCP
      screen_.GotoXY(st_.SavedCursorColumn, st_.SavedCursorRow);
      break;
    case 'm':  // SGR
      SelectGraphicRendition();
      break;
    default:  // n, R, P, h, l, @ are known and ignored; anything else ends the sequence unshown
      break;
  }
}

void AnsiInterpreter::SelectGraphicRendition() {
  if (st_.AnsiParamIndex == 0) st_.AnsiParamIndex = 1;
  const int last = st_.AnsiParamIndex < kAnsiParamCount ? st_.AnsiParamIndex : kAnsiParamCount;
  const std::uint8_t* const params = st_.AnsiParams.data();
  const std::uint8_t remote = remote_;
  std::uint8_t a = current_;
  for (int i = 1; i <= last; ++i) a = SgrByTable(a, params[i], remote);
  current_ = a;
  remote_ = a;  // the caller's terminal got the same sequence
  screen_.TextAttr = a;
}

}  // namespace quiv
