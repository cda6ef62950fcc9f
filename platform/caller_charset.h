// The caller's character set, for hosts that pass bytes straight to a UTF-8 terminal: code
// page 437 text goes out as UTF-8 and the caller's UTF-8 comes back as code page 437. Only
// text is converted; an escape sequence (ESC and the byte after it, or a whole CSI sequence
// up to its final byte) passes as it is, and so do control bytes. Pure: bytes in, bytes
// out. Whether a call uses it (QUIV_CALLER_CHARSET, never for AVATAR) is the port layer's.
#pragma once

#include <cstdint>
#include <string>

#include "platform/utf8.h"

namespace quiv::platform {

class CallerCharset {
 public:
  // One byte for the caller, appended to `out` as it goes on the line.
  void Encode(std::uint8_t ch, std::string& out);
  // One byte from the caller; a finished character (or '?' for one code page 437 lacks, or
  // for broken UTF-8) is appended to `out`. A character still short of bytes waits.
  void Decode(std::uint8_t b, std::string& out);
  bool DecodePending() const { return utf8_.Pending(); }

 private:
  enum class Out { Text, Esc, Csi };
  Out out_ = Out::Text;
  Utf8Decoder utf8_;
};

// QUIV_CALLER_CHARSET: "utf8" (or "utf-8", any case) is true; unset, empty or "cp437" false;
// anything else false after one line on standard error.
bool CallerCharsetIsUtf8();

}  // namespace quiv::platform
