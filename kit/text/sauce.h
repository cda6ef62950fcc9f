// Art files often end in a SAUCE record: 128 bytes describing the picture (title, author,
// size) for editors and galleries, with an optional block of comment lines before it and
// the end-of-file mark ^Z before both. None of that is part of the picture; shown, it
// reaches the caller as a line of stray text.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

namespace quiv {

inline constexpr std::size_t kSauceRecordSize = 128;

// Reads out.size() bytes at offset; false when it cannot.
using ReadAt = std::function<bool(std::uint64_t offset, std::span<std::uint8_t> out)>;

// How many leading bytes of a file of the given size are the picture: all of them, unless
// the file ends in a SAUCE record, which is cut off with its comment block and the ^Z
// before them. A file that cannot be read there is taken whole.
std::uint64_t SaucePictureLength(std::uint64_t size, const ReadAt& read);

}  // namespace quiv
