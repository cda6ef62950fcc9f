// A key as the PC keyboard gives it, the kit's one key type for both keyboards: an ordinary
// key is one byte; an extended key is the byte 0 followed by its scan code
// (base/key_codes.h names them).
#pragma once

#include <cstdint>

namespace quiv {

struct PcKey {
  std::uint8_t Char = 0;  // != 0: ordinary key
  std::uint8_t Scan = 0;  // with Char == 0: the scan code
  bool operator==(const PcKey&) const = default;
};

}  // namespace quiv
