// The caller's character set over any bytes: text without escapes comes back from UTF-8 as
// it went out, and the caller's bytes of any kind decode without crashing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/caller_charset.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using quiv::platform::CallerCharset;
  CallerCharset out;
  std::string encoded;
  bool escapes = false;
  for (std::size_t i = 0; i < size; ++i) {
    escapes = escapes || data[i] == 0x1B;
    out.Encode(data[i], encoded);
  }
  CallerCharset in;
  std::string decoded;
  for (char c : encoded) in.Decode(static_cast<std::uint8_t>(c), decoded);
  if (!escapes && (decoded != std::string(reinterpret_cast<const char*>(data), size) || in.DecodePending()))
    std::abort();
  CallerCharset raw;
  std::string any;
  for (std::size_t i = 0; i < size; ++i) raw.Decode(data[i], any);
  if (any.size() > size) std::abort();
  return 0;
}
