/// @file
/// Building blocks of a door's own fixed-size records, with a byte layout that is the same on
/// every machine: each is an array of bytes (alignment 1, no padding), so a record made only
/// of them is exactly its fields' bytes in the order declared. Use them in the records a
/// RecordFile keeps (shared_file.h) and check the size with a static_assert.
///
/// @code
/// struct Line {                 // 116 bytes a record
///   quiv::PString<70> Text;     // bytes 0-70
///   quiv::PString<35> Author;   // bytes 71-106
///   quiv::PString<8> Date;      // bytes 107-115
/// };
/// static_assert(sizeof(Line) == 116);
/// @endcode
#pragma once

// Without C++20 the first error would be deep in a template; one line says why instead.
#if __cplusplus < 202002L
#error "<quiv/record.h> needs C++20 (-std=c++20)"
#else

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quiv {

/// A Pascal string of at most N characters in N + 1 bytes: a length byte, then the
/// characters, as the BBS's own files hold text.
template <std::size_t N>
struct PString {
  static_assert(N >= 1 && N <= 255, "a Pascal string holds 1 to 255 characters");
  /// The length byte and the N character bytes.
  std::array<std::uint8_t, N + 1> Bytes{};

  /// The text (a length byte over N is read as N).
  std::string Get() const {
    const std::size_t n = Bytes[0] < N ? Bytes[0] : N;
    return std::string(reinterpret_cast<const char*>(Bytes.data() + 1), n);
  }
  /// Sets the text, cut to N characters; bytes past its length keep what they held.
  void Set(std::string_view text) {
    const std::size_t n = text.size() < N ? text.size() : N;
    Bytes[0] = static_cast<std::uint8_t>(n);
    for (std::size_t i = 0; i < n; ++i) Bytes[i + 1] = static_cast<std::uint8_t>(text[i]);
  }
};

/// An unsigned little-endian number of W bytes (1, 2 or 4), as the BBS's files hold numbers.
template <std::size_t W>
struct LittleEndian {
  static_assert(W == 1 || W == 2 || W == 4, "1, 2 or 4 bytes");
  /// The bytes, lowest first.
  std::array<std::uint8_t, W> Bytes{};

  /// The number.
  constexpr std::uint32_t Get() const {
    std::uint32_t v = 0;
    for (std::size_t i = W; i-- > 0;) v = (v << 8) | Bytes[i];
    return v;
  }
  /// Sets the number (its low W bytes).
  constexpr void Set(std::uint32_t v) {
    for (std::size_t i = 0; i < W; ++i) Bytes[i] = static_cast<std::uint8_t>(v >> (8 * i));
  }
};

/// A byte.
using Byte = LittleEndian<1>;
/// A 16-bit unsigned number (the BBS's word).
using Word = LittleEndian<2>;
/// A 32-bit unsigned number.
using DWord = LittleEndian<4>;

static_assert(sizeof(PString<35>) == 36 && alignof(PString<35>) == 1);
static_assert(sizeof(DWord) == 4 && alignof(DWord) == 1);

}  // namespace quiv

#endif  // C++20
