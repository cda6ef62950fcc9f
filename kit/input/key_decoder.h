// KeyDecoder: the caller's bytes in, PC key codes out. ANSI cursor sequences and the
// WordStar-style control keys become 0 + scan code, as the local keyboard gives extended
// keys; everything else passes unchanged. There is no clock inside: the caller of the decoder
// reports time passed (a lone ESC is let through after 100 ms) and polls that found nothing
// (a 0 whose scan code never comes is dropped after 255 of them).
#pragma once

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
  };

  static constexpr unsigned kLoneEscMs = 100;
  static constexpr int kZeroPolls = 255;

  // Feeds one received byte; appends the finished keys (0 to 3 bytes) to out.
  void Feed(std::uint8_t b, std::string& out);
  // ms milliseconds passed without a byte.
  void Elapsed(unsigned ms, std::string& out);
  // One poll for the next byte found none.
  void NothingReady();

  State Current() const { return state_; }
  bool Pending() const { return state_ != State::Ground; }
  void Reset() { *this = KeyDecoder{}; }

 private:
  State state_ = State::Ground;
  unsigned escMs_ = 0;
  int zeroPolls_ = 0;
};

}  // namespace quiv
