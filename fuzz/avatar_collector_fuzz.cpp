// The AVATAR collector over arbitrary bytes: no byte may be lost or made up (what passes on,
// the whole codes, the bytes that were no code and what is still held add up to the input,
// in order), the buffer never passes 255 bytes, and a whole code has its table length.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "kit/term/avatar_collector.h"

namespace {

std::size_t CodeLength(const std::string& code) {
  switch (static_cast<std::uint8_t>(code[0])) {
    case 0x0C: return 1;
    case 0x19: return 3;
    default: break;
  }
  if (code.size() < 2) return 0;
  switch (static_cast<std::uint8_t>(code[1])) {
    case 0x01: return 3;
    case 0x08: return 4;
    case 0x0A: case 0x0B: return 7;
    case 0x0C: return 5;
    case 0x0D: return 6;
    case 0x19: return code.size() >= 3 ? static_cast<std::uint8_t>(code[2]) + 4u : 0;
    default: return 2;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string buffer;
  std::string out;
  for (std::size_t i = 0; i < size; ++i) {
    switch (quiv::AvatarFeed(buffer, data[i])) {
      case quiv::AvatarStep::PassOn:
        if (!buffer.empty()) std::abort();
        out.push_back(static_cast<char>(data[i]));
        break;
      case quiv::AvatarStep::Collecting:
        break;
      case quiv::AvatarStep::Complete:
        if (CodeLength(buffer) != buffer.size()) std::abort();
        out += buffer;
        buffer.clear();
        break;
      case quiv::AvatarStep::NotAvatar:
        out += buffer;
        buffer.clear();
        break;
    }
    if (buffer.size() >= quiv::kAvatarBufferSize) std::abort();  // full is passed on at once
  }
  out += buffer;
  if (out != std::string(reinterpret_cast<const char*>(data), size)) std::abort();
  return 0;
}
