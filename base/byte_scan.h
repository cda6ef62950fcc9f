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

namespace detail {
template <std::size_t Count>
std::size_t FirstOfN(const std::uint8_t* p, std::size_t n, const std::uint8_t* stops) {
  std::size_t i = 0;
#if defined(__SSE2__)
  // The count known at compile time: the compares unroll, no loop over the stops per block.
  __m128i wanted[Count];
  for (std::size_t k = 0; k < Count; ++k) wanted[k] = _mm_set1_epi8(static_cast<char>(stops[k]));
  const auto hits = [&](std::size_t at) {
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
    __m128i hit = _mm_cmpeq_epi8(b, wanted[0]);
    for (std::size_t k = 1; k < Count; ++k) hit = _mm_or_si128(hit, _mm_cmpeq_epi8(b, wanted[k]));
    return static_cast<unsigned>(_mm_movemask_epi8(hit));
  };
  for (; i + 16 <= n; i += 16)
    if (const unsigned mask = hits(i)) return i + static_cast<std::size_t>(__builtin_ctz(mask));
  // The rest as the block that ends with the run: the bytes it goes back over held no stop.
  if (i < n && n >= 16) {
    const unsigned mask = hits(n - 16);
    return mask ? n - 16 + static_cast<std::size_t>(__builtin_ctz(mask)) : n;
  }
#endif
  for (; i < n; ++i)
    for (std::size_t k = 0; k < Count; ++k)
      if (p[i] == stops[k]) return i;
  return n;
}
}  // namespace detail

// The index of the first byte of [p, p + n) that is one of stops (at most 8 of them), or n.
inline std::size_t FirstOf(const std::uint8_t* p, std::size_t n, const std::uint8_t* stops, std::size_t count) {
  switch (count) {
    case 0: return n;
    case 1: return detail::FirstOfN<1>(p, n, stops);
    case 2: return detail::FirstOfN<2>(p, n, stops);
    case 3: return detail::FirstOfN<3>(p, n, stops);
    case 4: return detail::FirstOfN<4>(p, n, stops);
    case 5: return detail::FirstOfN<5>(p, n, stops);
    case 6: return detail::FirstOfN<6>(p, n, stops);
    case 7: return detail::FirstOfN<7>(p, n, stops);
    default: return detail::FirstOfN<8>(p, n, stops);
  }
}

}  // namespace quiv
