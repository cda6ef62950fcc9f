#include "kit/input/key_decoder.h"

#include <array>

#include "kit/util/key_codes.h"

namespace quiv {
namespace {

struct KeyMap {
  std::uint8_t In;
  std::uint8_t Scan;
};

// ESC [ final byte -> scan code.
constexpr std::array kCursorFinals{
    KeyMap{'A', 0x48},  // Up
    KeyMap{'B', 0x50},  // Down
    KeyMap{'C', 0x4D},  // Right
    KeyMap{'D', 0x4B},  // Left
    KeyMap{'H', 0x47},  // Home
    KeyMap{'K', 0x4F},  // End
};

// Single control bytes -> scan code.
constexpr std::array kControlKeys{
    KeyMap{0x01 /* ^A */, 0x73},  // Ctrl-Left, word left
    KeyMap{0x03 /* ^C */, 0x51},  // PgDn
    KeyMap{0x06 /* ^F */, 0x74},  // Ctrl-Right, word right
    KeyMap{0x07 /* ^G */, 0x53},  // Del
    KeyMap{0x12 /* ^R */, 0x49},  // PgUp
    KeyMap{0x16 /* ^V */, 0x52},  // Ins
    KeyMap{0x7F /* DEL */, 0x53},  // Del
};

template <std::size_t N>
int Lookup(const std::array<KeyMap, N>& table, std::uint8_t b) {
  for (const KeyMap& m : table)
    if (m.In == b) return m.Scan;
  return -1;
}

void Extended(std::string& out, int scan) {
  out.push_back('\0');
  out.push_back(static_cast<char>(scan));
}

}  // namespace

void KeyDecoder::Feed(std::uint8_t b, std::string& out) {
  switch (state_) {
    case State::Ground:
      if (b == 0) {
        state_ = State::Zero;
        zeroPolls_ = 0;
      } else if (b == kEsc) {
        state_ = State::Esc;
        escMs_ = 0;
      } else if (const int scan = Lookup(kControlKeys, b); scan >= 0) {
        Extended(out, scan);
      } else {
        out.push_back(static_cast<char>(b));
      }
      return;
    case State::Zero:  // a terminal that sends PC scan codes itself
      Extended(out, b);
      break;
    case State::Esc:
      if (b == '[') {
        state_ = State::EscBracket;
        return;
      }
      out.push_back(static_cast<char>(kEsc));
      out.push_back(static_cast<char>(b));
      break;
    case State::EscBracket:
      if (const int scan = Lookup(kCursorFinals, b); scan >= 0) {
        Extended(out, scan);
      } else {
        out.push_back(static_cast<char>(kEsc));
        out.push_back('[');
        out.push_back(static_cast<char>(b));
      }
      break;
  }
  state_ = State::Ground;
}

void KeyDecoder::Elapsed(unsigned ms, std::string& out) {
  if (state_ != State::Esc) return;
  escMs_ = ms >= kLoneEscMs ? kLoneEscMs : escMs_ + ms;
  if (escMs_ >= kLoneEscMs) {
    out.push_back(static_cast<char>(kEsc));
    state_ = State::Ground;
  }
}

void KeyDecoder::NothingReady() {
  if (state_ != State::Zero) return;
  if (++zeroPolls_ >= kZeroPolls) state_ = State::Ground;  // the 0 is dropped
}

}  // namespace quiv
