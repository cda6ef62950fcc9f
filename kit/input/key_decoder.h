// KeyDecoder: the caller's bytes in, PC key codes out. ANSI cursor and editing-key sequences
// (ESC [ x, ESC O x, ESC [ n ~: base/key_sequences.h, the table the sysop's keyboard reads
// too) and the WordStar-style control keys become 0 + scan code, as the local keyboard gives
// extended keys; everything else passes unchanged. There is no clock inside: the caller of
// the decoder reports time passed (a lone ESC, or ESC O, is let through after 100 ms) and
// polls that found nothing (a 0 whose scan code never comes is dropped after 255 of them).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace quiv {

class KeyDecoder {
 public:
  enum class State : std::uint8_t {
    Ground,      // nothing held
    Zero,        // a 0 is held, its scan code is polled for without delay
    Esc,         // ESC held, waiting up to 100 ms for the next byte
    EscBracket,  // ESC [ held, waiting without a time limit for the final byte
    EscO,        // ESC O held, up to 100 ms more (ESC O is Alt-O on some terminals)
    EscNumber,   // ESC [ and a digit held, the same, for the "~"
  };

  static constexpr unsigned kLoneEscMs = 100;
  static constexpr int kZeroPolls = 255;
  // The most one Feed appends: an unknown ESC [ n x, passed on as it came.
  static constexpr std::size_t kLongestTranslation = 4;

  // Feeds one received byte; appends the finished keys (0 to kLongestTranslation bytes).
  void Feed(std::uint8_t b, std::string& out);
  // ms milliseconds passed without a byte.
  void Elapsed(unsigned ms, std::string& out);
  // One poll for the next byte found none.
  void NothingReady();

  State Current() const { return state_; }
  // Held against the 100 ms limit: Elapsed counts for it.
  bool Timed() const { return state_ == State::Esc || state_ == State::EscO; }
  bool Pending() const { return state_ != State::Ground; }
  void Reset() { *this = KeyDecoder{}; }

 private:
  State state_ = State::Ground;
  unsigned escMs_ = 0;
  int zeroPolls_ = 0;
  std::uint8_t number_ = 0;  // the digit of ESC [ n
};

}  // namespace quiv
