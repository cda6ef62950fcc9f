/*
 * Assembles one code point from bytes fed singly: the lead byte sets the payload bits and the
 * count still due, and the range checks run only after the last continuation byte.
 */
#include "platform/utf8.h"

namespace quiv::platform {

Utf8Decoder::Step Utf8Decoder::Feed(std::uint8_t b) {
  if (need_ > 0) {
    if ((b & 0xC0) != 0x80) {
      need_ = 0;
      return Step::CutShort;
    }
    code_ = (code_ << 6) | (b & 0x3F);
    if (--need_ > 0) return Step::Pending;
    // E0 9F BF folds to 7FFh, under the 800h a three-byte form must reach: overlong.
    const bool overlong = (length_ == 2 && code_ < 0x80) || (length_ == 3 && code_ < 0x800) ||
                          (length_ == 4 && code_ < 0x10000);
    const bool surrogate = code_ >= 0xD800 && code_ <= 0xDFFF;
    return overlong || surrogate || code_ > 0x10FFFF ? Step::Invalid : Step::Char;
  }
  if (b < 0x80) {
    code_ = b;
    return Step::Char;
  }
  if (!IsLead(b)) return Step::Invalid;
  if (b <= 0xDF) {
    code_ = b & 0x1F;
    need_ = 1;
  } else if (b <= 0xEF) {
    code_ = b & 0x0F;
    need_ = 2;
  } else {
    code_ = b & 0x07;
    need_ = 3;
  }
  length_ = need_ + 1;
  return Step::Pending;
}

}  // namespace quiv::platform
