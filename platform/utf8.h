// UTF-8 decoding, one byte at a time, with one set of rules for every reader of UTF-8 (the
// sysop's keyboard, a UTF-8 caller): overlong forms, surrogates and code points past U+10FFFF
// are invalid, and so is a sequence cut short. What an invalid or unmappable character
// becomes (a '?', or nothing) is the reader's choice. Pure.
#pragma once

#include <cstdint>

namespace quiv::platform {

class Utf8Decoder {
 public:
  enum class Step : std::uint8_t {
    Pending,  // more bytes to come
    Char,     // Code() is a whole character
    Invalid,  // the byte ends an invalid sequence, or can start none
    CutShort  // the byte is not a continuation: the sequence before it is invalid, and the
              // byte itself was not taken; feed it again
  };

  // Bytes that start a sequence of two to four bytes (C0, C1 and F5..FF never do).
  static bool IsLead(std::uint8_t b) { return b >= 0xC2 && b <= 0xF4; }

  Step Feed(std::uint8_t b);
  char32_t Code() const { return code_; }
  bool Pending() const { return need_ > 0; }
  void Reset() { need_ = 0; }  // an unfinished character is given up

 private:
  char32_t code_ = 0;
  int need_ = 0;  // continuation bytes still to come
  int length_ = 0;
};

}  // namespace quiv::platform
