// FirstOf: where the first of a few given bytes stands in a run of bytes, 16 bytes at a time
// where the machine has it. For the output road's plain runs: text goes on until one of the
// few bytes a stage acts on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quiv {

// The index of the first byte of [p, p + n) that is one of stops (at most 8 of them), or n.
inline std::size_t FirstOf(const std::uint8_t* p, std::size_t n, const std::uint8_t* stops, std::size_t count) {
  std::size_t i = 0;
#if defined(__SSE2__)
  __m128i wanted[8];
  for (std::size_t k = 0; k < count && k < 8; ++k) wanted[k] = _mm_set1_epi8(static_cast<char>(stops[k]));
  for (; i + 16 <= n; i += 16) {
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    __m128i hit = _mm_setzero_si128();
    for (std::size_t k = 0; k < count && k < 8; ++k) hit = _mm_or_si128(hit, _mm_cmpeq_epi8(b, wanted[k]));
    if (const int mask = _mm_movemask_epi8(hit)) return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
  }
#endif
  for (; i < n; ++i)
    for (std::size_t k = 0; k < count; ++k)
      if (p[i] == stops[k]) return i;
  return n;
}

}  // namespace quiv
