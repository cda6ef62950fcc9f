#include "kit/input/key_decoder.h"

#include <array>

#include "base/key_sequences.h"
#include "base/key_codes.h"

namespace quiv {
namespace {

// Single control bytes -> scan code.
constexpr std::array kControlKeys{
    SequenceKey{0x01 /* ^A */, kScanCtrlLeft},   // word left
    SequenceKey{0x03 /* ^C */, kScanPgDn},
    SequenceKey{0x06 /* ^F */, kScanCtrlRight},  // word right
    SequenceKey{0x07 /* ^G */, kScanDel},
    SequenceKey{0x12 /* ^R */, kScanPgUp},
    SequenceKey{0x16 /* ^V */, kScanIns},
    SequenceKey{kDel, kScanDel},
};

void Extended(std::string& out, int scan) {
  out.push_back('\0');
  out.push_back(static_cast<char>(scan));
}

// A sequence that is no key goes on as it came, for a door that reads it itself.
void PassOn(std::string& out, std::initializer_list<std::uint8_t> bytes) {
  for (const std::uint8_t b : bytes) out.push_back(static_cast<char>(b));
}

// ESC lead and its final byte: the key the table names, else the bytes as they came.
void FinalKey(std::string& out, std::uint8_t lead, std::uint8_t b) {
  if (const int scan = SequenceScan(kFinalKeys, b); scan >= 0) {
    Extended(out, scan);
  } else {
    PassOn(out, {kEsc, lead, b});
  }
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
      } else if (const int scan = SequenceScan(kControlKeys, b); scan >= 0) {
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
      if (b == 'O') {
        state_ = State::EscO;
        escMs_ = 0;
        return;
      }
      PassOn(out, {kEsc, b});
      break;
    case State::EscBracket:
      if (b >= '0' && b <= '9' && SequenceScan(kTildeKeys, b - '0') >= 0) {
        number_ = b;
        state_ = State::EscNumber;
        return;
      }
      FinalKey(out, '[', b);
      break;
    case State::EscO:
      FinalKey(out, 'O', b);
      break;
    case State::EscNumber:
      if (b == '~') {
        Extended(out, SequenceScan(kTildeKeys, number_ - '0'));
      } else {
        PassOn(out, {kEsc, '[', number_, b});
      }
      break;
  }
  state_ = State::Ground;
}

void KeyDecoder::Elapsed(unsigned ms, std::string& out) {
  if (!Timed()) return;
  escMs_ = ms >= kLoneEscMs ? kLoneEscMs : escMs_ + ms;
  if (escMs_ >= kLoneEscMs) {
    out.push_back(static_cast<char>(kEsc));
    if (state_ == State::EscO) out.push_back('O');
    state_ = State::Ground;
  }
}

void KeyDecoder::NothingReady() {
  if (state_ != State::Zero) return;
  if (++zeroPolls_ >= kZeroPolls) state_ = State::Ground;  // the 0 is dropped
}

}  // namespace quiv
