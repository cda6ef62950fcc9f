#include "kit/term/local_mirror.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <optional>
#include <string_view>

#include "base/key_codes.h"
#include "kit/term/ansi_interpreter.h"
#include "kit/term/term_slices.h"
#include "kit/util/door_edges.h"
#include "platform/console.h"

namespace quiv {

namespace {

// ESC [ 2 J clears the window whatever came before it: the ESC starts a sequence afresh and
// the "[" clears the parameters. Other spellings of the clear are merely kept like text.
constexpr std::string_view kClear = "\x1B[2J";

constexpr std::size_t kNoClear = static_cast<std::size_t>(-1);

// Where the last clear in b[from, to) begins. Its "J" is rare in art, unlike its ESC, so the
// search goes from J to J.
std::size_t LastClear(const std::uint8_t* b, std::size_t from, std::size_t to) {
  const std::size_t first = from + kClear.size() - 1;
  while (to > first) {
    const auto* j = static_cast<const std::uint8_t*>(memrchr(b + first, 'J', to - first));
    if (!j) break;
    const std::size_t at = static_cast<std::size_t>(j - b) - (kClear.size() - 1);
    if (std::memcmp(b + at, kClear.data(), kClear.size()) == 0) return at;
    to = static_cast<std::size_t>(j - b);
  }
  return kNoClear;
}

bool Watched(const DoorEdges& edges) { return edges.Console && !edges.Console->IsHeadless(); }

void Draw(ScreenSlice& screen, DoorEdges& edges, std::span<const std::uint8_t> text) {
  AnsiInterpreter(screen.Ansi, edges.Screen, edges.CurrentAttr.Ref(), screen.RemoteAttr.Ref(), screen.InsertMode.Ref())
      .Feed(text);
}

bool IsParam(std::uint8_t b) { return (b >= '0' && b <= '9') || b == ';'; }

// Where each bit of a colour byte comes from, after some sequences: fixed (Fixed, its value
// in Value), or the current (FromCurrent) or caller's (FromRemote) colour before them.
struct BitSources {
  std::uint8_t Fixed = 0, Value = 0, FromCurrent = 0xFF, FromRemote = 0;
  std::uint8_t On(std::uint8_t current, std::uint8_t remote) const {
    return static_cast<std::uint8_t>(Value | (current & FromCurrent) | (remote & FromRemote));
  }
  bool Known() const { return Fixed == 0xFF; }
};

// An SGR sequence (ESC [ ... m) as bit sources over the colours before it, found by running
// the interpreter itself on probe colours: each bit of its result is fixed or follows one of
// them. Nothing when the sequence broke off before its "m" (a parameter past 255).
std::optional<BitSources> SgrSources(std::span<const std::uint8_t> sequence) {
  static CellScreen scratch;
  struct Result {
    std::uint8_t Current, Remote;
  };
  const auto run = [&](std::uint8_t current, std::uint8_t remote) {
    AnsiState state;
    const std::uint8_t insert = 0;
    AnsiInterpreter(state, scratch, current, remote, insert).Feed(sequence);
    return Result{current, remote};
  };
  const Result split = run(0x00, 0xFF);
  if (split.Current != split.Remote) return std::nullopt;  // an SGR leaves both alike
  const std::uint8_t zeros = run(0x00, 0x00).Current, ones = run(0xFF, 0xFF).Current;
  BitSources b;
  b.Fixed = static_cast<std::uint8_t>(~(zeros ^ ones));
  b.Value = static_cast<std::uint8_t>(zeros & b.Fixed);
  b.FromCurrent = static_cast<std::uint8_t>(run(0xFF, 0x00).Current & ~b.Fixed);
  b.FromRemote = static_cast<std::uint8_t>(~b.Fixed & ~b.FromCurrent);
  return b;
}

// After an SGR both colours are its result: the bits that followed the colours from before
// it now come from wherever the SGR took them.
void Prepend(BitSources& after, const BitSources& sgr) {
  const std::uint8_t open = static_cast<std::uint8_t>(~after.Fixed);
  after.Value = static_cast<std::uint8_t>(after.Value | (sgr.Value & open));
  after.Fixed = static_cast<std::uint8_t>(after.Fixed | (sgr.Fixed & open));
  after.FromCurrent = static_cast<std::uint8_t>(sgr.FromCurrent & open);
  after.FromRemote = static_cast<std::uint8_t>(sgr.FromRemote & open);
}

}  // namespace

// Whether [from, to) holds a byte that could belong to a sequence a clear cannot skip (see
// Scan): an "s" after a parameter, an opening or ESC; a "[" not right after ESC; an ESC
// without "[". Most art holds none, and is looked through 16 bytes at a time; b[from - 1]
// and b[to] must exist.
bool AnySuspect(const std::uint8_t* b, std::size_t from, std::size_t to) {
  std::size_t i = from;
#if defined(__SSE2__)
  const __m128i esc = _mm_set1_epi8(kEsc), open = _mm_set1_epi8('['), save = _mm_set1_epi8('s');
  const __m128i semi = _mm_set1_epi8(';'), zero = _mm_set1_epi8('0' - 1), nine = _mm_set1_epi8('9' + 1);
  // The last block ends at to and may go back over bytes already looked at (from 1 on): a
  // false alarm there only costs the closer look, and no byte is left to the slow loop.
  for (bool more = i < to && to >= 17; more; i += 16) {
    if (i + 16 >= to) {
      i = to - 16;
      more = false;
    }
    const __m128i at = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
    const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i - 1));
    const __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i + 1));
    // Digits as signed bytes: "0" to "9" lie between the two bounds; bytes from 80h are
    // negative and fall outside.
    const __m128i digit = _mm_and_si128(_mm_cmpgt_epi8(before, zero), _mm_cmplt_epi8(before, nine));
    const __m128i param = _mm_or_si128(_mm_or_si128(digit, _mm_cmpeq_epi8(before, semi)),
                                       _mm_or_si128(_mm_cmpeq_epi8(before, open), _mm_cmpeq_epi8(before, esc)));
    const __m128i saves = _mm_and_si128(_mm_cmpeq_epi8(at, save), param);
    const __m128i stray = _mm_andnot_si128(_mm_cmpeq_epi8(before, esc), _mm_cmpeq_epi8(at, open));
    const __m128i bare = _mm_andnot_si128(_mm_cmpeq_epi8(after, open), _mm_cmpeq_epi8(at, esc));
    if (_mm_movemask_epi8(_mm_or_si128(saves, _mm_or_si128(stray, bare))) != 0) return true;
    if (!more) return false;
  }
#endif
  for (; i < to; ++i) {
    const std::uint8_t c = b[i], before = b[i - 1], after = b[i + 1];
    const bool param = (before >= '0' && before <= '9') || before == ';' || before == '[' || before == kEsc;
    if ((c == 's' && param) || (c == '[' && before != kEsc) || (c == kEsc && after != '[')) return true;
  }
  return false;
}

void LocalMirror::Scan(std::size_t from) {
  const std::uint8_t* const base = held_.data();
  const std::uint8_t* const end = base + held_.size();
  // Most art has nothing to look at closer: all of it but the last byte, whose neighbour is
  // still to come, is done at once.
  if (held_.size() >= 2) {
    const std::size_t start = from == 0 ? 1 : from;
    const bool head = from == 0 && (held_[0] == '[' || (held_[0] == kEsc && held_[1] != '['));
    if (!head && start < held_.size() - 1 && !AnySuspect(base, start, held_.size() - 1)) {
      scannedTo_ = held_.size() - 1;
      return;
    }
  }
  // A closer look starts at the sequence the first byte may belong to.
  const std::uint8_t* p = base + from;
  while (p > base && *p != kEsc) --p;
  while ((p = static_cast<const std::uint8_t*>(std::memchr(p, kEsc, static_cast<std::size_t>(end - p))))) {
    const std::uint8_t* q = p + 1;
    if (q == end) break;  // finished by the next write
    const bool opened = *q == '[';
    if (opened) {
      ++q;
      if (q < end && (*q == '?' || *q == '=' || *q == '>')) {  // private: never carried out
        p = q;
        continue;
      }
    }
    while (q < end && IsParam(*q)) ++q;
    if (q == end) break;
    // The saved cursor outlives a clear; a colour set without "[" builds on an earlier
    // sequence's parameters; a "[" inside starts over where a clear's look back would not
    // find it. Such output is drawn, not skipped.
    if (*q == 's' || *q == '[' || (!opened && *q == 'm')) keepsState_ = true;
    p = q;
  }
  scannedTo_ = p ? static_cast<std::size_t>(p - base) : held_.size();
}

// The clear at clearAt (ESC [2J) leaves blank cells in the colour of that moment, the cursor
// at home and the parameters as it set them; what came before only decided the colour.
bool LocalMirror::DropBeforeClear(ScreenSlice& screen, DoorEdges& edges, std::size_t clearAt) {
  // Held text that begins inside a sequence (cut short by an AVATAR code or a look at the
  // screen) is drawn as it stands, the next time: its first bytes act on the sequence.
  if (keepsState_ || screen.Ansi.AnsiEscActive) return false;
  BitSources current, remote;
  remote.FromCurrent = 0;
  remote.FromRemote = 0xFF;
  std::size_t segmentEnd = clearAt;
  for (std::size_t at = clearAt; at > 0 && !(current.Known() && remote.Known());) {
    const void* found = nullptr;
    for (std::size_t i = at; i-- > 0;) {
      if (held_[i] == kEsc) {
        found = &held_[i];
        break;
      }
    }
    if (!found) break;
    const std::size_t esc = static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - held_.data());
    std::size_t q = esc + 1;
    if (q < segmentEnd && held_[q] == '[') {
      ++q;
      while (q < segmentEnd && IsParam(held_[q])) ++q;
      if (q < segmentEnd && held_[q] == 'm') {
        if (const auto sgr = SgrSources(std::span(held_).subspan(esc, q + 1 - esc))) {
          Prepend(current, *sgr);
          Prepend(remote, *sgr);
        }
      }
    }
    segmentEnd = esc;
    at = esc;
  }
  const std::uint8_t c0 = edges.CurrentAttr.Unsynced(), r0 = screen.RemoteAttr.Unsynced();
  const std::uint8_t attr = current.On(c0, r0);
  edges.CurrentAttr.Unsynced() = attr;
  screen.RemoteAttr.Unsynced() = remote.On(c0, r0);
  edges.Screen.TextAttr.Unsynced() = attr;
  edges.Screen.ClearWindowUnsynced();
  // The interpreter as "ESC [2J" leaves it: the "[" cleared what was written, the 2 is the
  // first parameter.
  AnsiState& a = screen.Ansi;
  for (int i = 1; i <= kAnsiParamCount; ++i) a.AnsiParams[i] = 0;
  a.AnsiParams[1] = 2;
  a.ParamsWritten = 1;
  a.AnsiParamIndex = 1;
  a.AnsiEscActive = false;
  a.JustOpened = false;
  a.PrivateSequence = false;
  held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(clearAt + kClear.size()));
  keepsState_ = false;
  Scan(0);
  return true;
}

void LocalMirror::Replay() {
  if (!screen_ || held_.empty()) return;
  std::vector<std::uint8_t> text;
  text.swap(held_);
  Draw(*screen_, *edges_, text);
  text.clear();
  if (text.capacity() <= 16 * 1024) held_.swap(text);  // a long display's buffer goes back
  keepsState_ = false;
  scannedTo_ = 0;
}

void LocalMirror::Hold(ScreenSlice& screen, DoorEdges& edges, std::span<const std::uint8_t> text) {
  if (held_.size() + text.size() > kMaxHeld) {
    edges.Screen.Sync();
    if (text.size() > kMaxHeld) return Draw(screen, edges, text);
  }
  screen_ = &screen;
  edges_ = &edges;
  edges.CurrentAttr.Follow(&edges.Screen);
  screen.RemoteAttr.Follow(&edges.Screen);
  screen.InsertMode.Follow(&edges.Screen);
  const std::size_t old = held_.size();
  held_.insert(held_.end(), text.begin(), text.end());
  Scan(scannedTo_);
  // A clear that ends in the new text (it may have begun in the old).
  const std::size_t from = old < kClear.size() ? 0 : old - (kClear.size() - 1);
  const std::size_t clear = LastClear(held_.data(), from, held_.size());
  if (clear != kNoClear && edges.Screen.WindowIsFullWidth()) DropBeforeClear(screen, edges, clear);
  edges.Screen.SetBacklog(held_.empty() ? nullptr : this);
}

void ShowLocal(ScreenSlice& screen, DoorEdges& edges, std::span<const std::uint8_t> text) {
  if (text.empty()) return;
  // Shown, the screen is still read only at its next draw (RefreshConsole, every kRedrawMs),
  // which replays what is kept; but a bell must ring after the very write it is in, so
  // text with a BEL byte is drawn now.
  if (screen.Mirror.drawNow_ > 0 || (Watched(edges) && std::memchr(text.data(), 0x07, text.size()))) {
    edges.Screen.Sync();
    return Draw(screen, edges, text);
  }
  screen.Mirror.Hold(screen, edges, text);
}

}  // namespace quiv
