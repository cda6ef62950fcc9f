#include "platform/terminal_keys.h"

#include <algorithm>
#include <array>

#include "base/key_codes.h"
#include "base/key_sequences.h"
#include "platform/cp437.h"

namespace quiv::platform {
namespace {

constexpr std::size_t kMaxParams = 16;  // longer is garbage: the sequence is dropped

// Modifier of an xterm sequence (second parameter - 1: bit 0 Shift, 1 Alt, 2 Ctrl).
enum class Mod : std::uint8_t { None, Shift, Ctrl, Alt };

// Function keys: plain, Shift, Ctrl, Alt.
struct FKey {
  std::uint8_t Plain, Shift, Ctrl, Alt;
};
constexpr std::array<FKey, 12> kFKeys{{
    {0x3B, 0x54, 0x5E, 0x68}, {0x3C, 0x55, 0x5F, 0x69}, {0x3D, 0x56, 0x60, 0x6A},
    {0x3E, 0x57, 0x61, 0x6B}, {0x3F, 0x58, 0x62, 0x6C}, {0x40, 0x59, 0x63, 0x6D},
    {0x41, 0x5A, 0x64, 0x6E}, {0x42, 0x5B, 0x65, 0x6F}, {0x43, 0x5C, 0x66, 0x70},
    {0x44, 0x5D, 0x67, 0x71}, {0x85, 0x87, 0x89, 0x8B}, {0x86, 0x88, 0x8A, 0x8C},
}};

// Editing keys with Ctrl: the plain key's scan code (base/key_sequences.h) -> Ctrl's.
constexpr std::array kCtrlEditKeys{
    SequenceKey{kScanRight, kScanCtrlRight},
    SequenceKey{kScanLeft, kScanCtrlLeft},
    SequenceKey{kScanHome, kScanCtrlHome},
    SequenceKey{kScanEnd, kScanCtrlEnd},
    SequenceKey{kScanPgUp, kScanCtrlPgUp},
    SequenceKey{kScanPgDn, kScanCtrlPgDn},
};

// Function keys beside the editing keys' sequences: CSI n ~ (n -> F1 = 0) and the final
// letters of CSI and SS3.
struct FunctionCode {
  int Code;
  int Index;
};
constexpr std::array<FunctionCode, 12> kTildeFunctionKeys{{
    {11, 0}, {12, 1}, {13, 2}, {14, 3}, {15, 4}, {17, 5},
    {18, 6}, {19, 7}, {20, 8}, {21, 9}, {23, 10}, {24, 11},
}};
constexpr std::array<FunctionCode, 4> kFinalFunctionKeys{{{'P', 0}, {'Q', 1}, {'R', 2}, {'S', 3}}};

template <std::size_t N>
int FunctionIndex(const std::array<FunctionCode, N>& table, int code) {
  for (const FunctionCode& k : table)
    if (k.Code == code) return k.Index;
  return -1;
}

Mod ModFromParam(int m) {
  if (m < 2 || m > 16) return Mod::None;  // xterm modifiers run from 2 to 16
  const int bits = m - 1;
  if (bits & 2) return Mod::Alt;
  if (bits & 4) return Mod::Ctrl;
  if (bits & 1) return Mod::Shift;
  return Mod::None;
}

std::uint8_t FunctionScan(int index, Mod mod) {
  const FKey& k = kFKeys[static_cast<std::size_t>(index)];
  switch (mod) {
    case Mod::Shift: return k.Shift;
    case Mod::Ctrl: return k.Ctrl;
    case Mod::Alt: return k.Alt;
    case Mod::None: break;
  }
  return k.Plain;
}

std::uint8_t EditScan(int plain, Mod mod) {
  const int ctrl = mod == Mod::Ctrl ? SequenceScan(kCtrlEditKeys, plain) : -1;
  return static_cast<std::uint8_t>(ctrl >= 0 ? ctrl : plain);
}

// A key of the shared editing-key table or of a function-key table; false for neither.
template <std::size_t N, std::size_t M>
bool KeyOf(const std::array<SequenceKey, N>& edit, const std::array<FunctionCode, M>& function, int code,
           Mod mod, std::uint8_t& scan) {
  if (const int plain = SequenceScan(edit, code); plain >= 0) {
    scan = EditScan(plain, mod);
    return true;
  }
  if (const int index = FunctionIndex(function, code); index >= 0) {
    scan = FunctionScan(index, mod);
    return true;
  }
  return false;
}

}  // namespace

void TerminalKeyDecoder::Feed(std::uint8_t b) {
  switch (state_) {
    case State::Ground: Ground(b); break;
    case State::Escape: Escape(b); break;
    case State::Csi: Csi(b); break;
    case State::CsiBracket:
      // Linux console F1-F5: ESC [ [ A..E
      state_ = State::Ground;
      if (b >= 'A' && b <= 'E') Extended(FunctionScan(b - 'A', meta_ ? Mod::Alt : Mod::None));
      meta_ = false;
      break;
    case State::Ss3: Ss3(b); break;
    case State::Utf8: Utf8(b); break;
  }
}

void TerminalKeyDecoder::Ground(std::uint8_t b) {
  if (b == kEsc) {
    state_ = State::Escape;
  } else if (b == kDel) {
    Key(kBackspace);
  } else if (b < 0x80) {
    Key(b);
  } else if (Utf8Decoder::IsLead(b)) {
    utf8_.Reset();  // a character the lone-ESC wait gave up on is gone
    utf8_.Feed(b);
    state_ = State::Utf8;
  } else {
    Key(b);  // not UTF-8: a terminal sending code page 437 bytes as they are
  }
}

void TerminalKeyDecoder::Utf8(std::uint8_t b) {
  const Utf8Decoder::Step step = utf8_.Feed(b);
  if (step == Utf8Decoder::Step::Pending) return;
  state_ = State::Ground;
  if (step == Utf8Decoder::Step::CutShort) {  // dropped; the byte starts afresh
    Ground(b);
  } else if (step == Utf8Decoder::Step::Char) {
    if (auto ch = UnicodeToCp437(utf8_.Code())) Key(*ch);
  }  // invalid (overlong, surrogate): dropped like a character code page 437 lacks
}

void TerminalKeyDecoder::Escape(std::uint8_t b) {
  if (b == '[') {
    params_.clear();
    state_ = State::Csi;
  } else if (b == 'O') {
    params_.clear();
    state_ = State::Ss3;
  } else if (b == kEsc && !meta_) {
    meta_ = true;  // ESC ESC [ ... : the terminal's way of sending Alt with a sequence
  } else if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z')) {
    state_ = State::Ground;
    if (meta_) Key(kEsc);
    meta_ = false;
    Extended(AltLetterScan(static_cast<char>(b)));
  } else if (b >= '0' && b <= '9') {
    state_ = State::Ground;
    if (meta_) Key(kEsc);
    meta_ = false;
    Extended(b == '0' ? 0x81 : static_cast<std::uint8_t>(0x78 + (b - '1')));
  } else if (b == '-' || b == '=') {
    state_ = State::Ground;
    if (meta_) Key(kEsc);
    meta_ = false;
    Extended(b == '-' ? 0x82 : 0x83);
  } else {
    // Not a sequence: the ESC (or two) was a key of its own.
    Key(kEsc);
    if (meta_) Key(kEsc);
    meta_ = false;
    state_ = State::Ground;
    Ground(b);
  }
}

void TerminalKeyDecoder::Csi(std::uint8_t b) {
  if (b == '[' && params_.empty()) {
    state_ = State::CsiBracket;
  } else if (b >= 0x20 && b <= 0x3F) {  // parameter and intermediate bytes
    params_ += static_cast<char>(b);
  } else if (b >= 0x40 && b <= 0x7E) {
    state_ = State::Ground;
    if (params_.size() <= kMaxParams) DispatchCsi(b);
    meta_ = false;
  } else {
    // A control byte inside the sequence ends it unanswered; the byte counts on its own.
    state_ = State::Ground;
    meta_ = false;
    Ground(b);
  }
}

void TerminalKeyDecoder::Ss3(std::uint8_t b) {
  if (b >= '0' && b <= '9' && params_.size() < kMaxParams) {  // ESC O 5 P: a modifier
    params_ += static_cast<char>(b);
    return;
  }
  state_ = State::Ground;
  int modifier = 0;
  for (char c : params_) modifier = std::min(modifier * 10 + (c - '0'), 1000);
  const Mod mod = meta_ ? Mod::Alt : ModFromParam(params_.empty() ? 1 : modifier);
  meta_ = false;
  if (std::uint8_t scan = 0; KeyOf(kFinalKeys, kFinalFunctionKeys, b, mod, scan)) {
    Extended(scan);
    return;
  }
  // ESC O and something else: that was Alt-O, typed before the byte.
  Extended(AltLetterScan('O'));
  Ground(b);
}

void TerminalKeyDecoder::DispatchCsi(std::uint8_t final) {
  // Parameters: first number (the key), second number (the modifier).
  int numbers[2] = {0, 1};
  int n = 0;
  bool any = false;
  for (char c : params_) {
    if (c >= '0' && c <= '9') {
      if (n < 2 && numbers[n] < 1000) numbers[n] = (any ? numbers[n] * 10 : 0) + (c - '0');
      any = true;
    } else if (c == ';') {
      ++n;
      any = false;
    } else {
      return;  // private or intermediate bytes: not a key we know
    }
  }
  Mod mod = ModFromParam(numbers[1]);
  if (meta_) mod = Mod::Alt;
  if (final == 'Z') {  // back-tab
    Extended(0x0F);
    return;
  }
  std::uint8_t scan = 0;
  const bool known = final == '~' ? KeyOf(kTildeKeys, kTildeFunctionKeys, numbers[0], mod, scan)
                                  : KeyOf(kFinalKeys, kFinalFunctionKeys, final, mod, scan);
  if (known) Extended(scan);
}

void TerminalKeyDecoder::Elapsed(int ms) {
  if (ms < kEscTimeoutMs || state_ == State::Ground) return;
  switch (state_) {
    case State::Escape:
      Key(kEsc);
      if (meta_) Key(kEsc);
      break;
    case State::Ss3:
      if (params_.empty()) Extended(AltLetterScan('O'));
      break;
    case State::Csi:
      if (params_.empty()) {  // ESC [ typed by hand
        Key(kEsc);
        Key('[');
      }
      break;
    default:
      break;  // an unfinished sequence or character is dropped
  }
  state_ = State::Ground;
  meta_ = false;
}

std::optional<PcKey> TerminalKeyDecoder::Next() {
  if (out_.empty()) return std::nullopt;
  const PcKey k = out_.front();
  out_.pop_front();
  return k;
}

}  // namespace quiv::platform
