// TerminalKeyDecoder: bytes from the sysop's terminal -> PC keys. xterm and Linux-console
// sequences become 0 + scan code (cursor keys, Home, End, PgUp, PgDn, Ins, Del, F1-F12
// with Shift/Ctrl/Alt, Ctrl-Left/Right; the editing keys from base/key_sequences.h, which
// the caller's decoder reads too), ESC + letter is Alt-letter, UTF-8 becomes the
// code page 437 byte where there is one (else it is dropped), Backspace (7Fh) is 08h.
// Time is an argument: a lone ESC, or a sequence cut short, is settled by Elapsed(50).
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "base/pc_key.h"
#include "platform/utf8.h"

namespace quiv::platform {

class TerminalKeyDecoder {
 public:
  static constexpr int kEscTimeoutMs = 50;

  void Feed(std::uint8_t b);
  // ms since the last byte fed: from kEscTimeoutMs on, what is held back is settled
  // (a lone ESC is the ESC key, ESC O is Alt-O, an unfinished sequence is dropped).
  void Elapsed(int ms);
  std::optional<PcKey> Next();
  bool Holding() const { return state_ != State::Ground; }

 private:
  enum class State : std::uint8_t { Ground, Escape, Csi, CsiBracket, Ss3, Utf8 };

  void Ground(std::uint8_t b);
  void Escape(std::uint8_t b);
  void Csi(std::uint8_t b);
  void Ss3(std::uint8_t b);
  void Utf8(std::uint8_t b);
  void DispatchCsi(std::uint8_t final);
  void Key(std::uint8_t ch) { out_.push_back(PcKey{ch, 0}); }
  void Extended(std::uint8_t scan) { out_.push_back(PcKey{0, scan}); }

  State state_ = State::Ground;
  bool meta_ = false;  // ESC ESC: the sequence that follows has Alt held
  std::string params_;
  Utf8Decoder utf8_;
  std::deque<PcKey> out_;
};

}  // namespace quiv::platform
