// The editing keys' escape sequences as terminals send them, and the PC scan codes they
// stand for. The caller's key decoder (kit/input) and the sysop terminal's
// (platform/terminal_keys) both read these tables, so a key means the same on either side.
// End alone comes four ways: ESC [ K from BBS terminals, ESC [ F and ESC O F from
// xterm-likes, ESC [ 4 ~ (rxvt: 8 ~) from vt-likes. Function keys and modifiers are the
// sysop terminal's own business. Header only, below the platform layer and the kit.
#pragma once

#include <array>
#include <cstdint>

#include "base/key_codes.h"

namespace quiv {

struct SequenceKey {
  std::uint8_t Code;  // the final byte, or the number before "~"
  std::uint8_t Scan;
};

// ESC [ x and ESC O x.
inline constexpr std::array kFinalKeys{
    SequenceKey{'A', kScanUp},    SequenceKey{'B', kScanDown}, SequenceKey{'C', kScanRight},
    SequenceKey{'D', kScanLeft},  SequenceKey{'H', kScanHome},
    SequenceKey{'F', kScanEnd},   // xterm
    SequenceKey{'K', kScanEnd},   // BBS terminals
};

// ESC [ n ~, n of one digit.
inline constexpr std::array kTildeKeys{
    SequenceKey{1, kScanHome}, SequenceKey{2, kScanIns},  SequenceKey{3, kScanDel},
    SequenceKey{4, kScanEnd},  SequenceKey{5, kScanPgUp}, SequenceKey{6, kScanPgDn},
    SequenceKey{7, kScanHome},  // rxvt
    SequenceKey{8, kScanEnd},   // rxvt
};

// The scan code of code in table, or -1.
template <std::size_t N>
constexpr int SequenceScan(const std::array<SequenceKey, N>& table, int code) {
  for (const SequenceKey& k : table)
    if (k.Code == code) return k.Scan;
  return -1;
}

namespace detail {
template <std::size_t N>
consteval bool CodesAreUnique(const std::array<SequenceKey, N>& table) {
  for (std::size_t i = 0; i < N; ++i)
    for (std::size_t j = i + 1; j < N; ++j)
      if (table[i].Code == table[j].Code) return false;
  return true;
}
}  // namespace detail
static_assert(detail::CodesAreUnique(kFinalKeys) && detail::CodesAreUnique(kTildeKeys));

}  // namespace quiv
