// Field tables over kept byte images: the one way the kit reads and writes the BBS's
// record files. An image keeps every byte it was read with; setters touch only the bytes
// of their field (a string leaves the bytes past its new length alone).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/ascii_case.h"

namespace quiv {

enum class FieldType : std::uint8_t { Byte, Word, Integer, LongInt, Bool, PString, Bytes };

struct Field {
  std::string_view Name;
  std::uint16_t Offset;
  std::uint16_t Size;  // bytes in the file; a string[n] takes n + 1
  FieldType Type;
};

inline constexpr std::string_view FieldTypeName(FieldType t) {
  switch (t) {
    case FieldType::Byte: return "byte";
    case FieldType::Word: return "word";
    case FieldType::Integer: return "integer";
    case FieldType::LongInt: return "longint";
    case FieldType::Bool: return "bool";
    case FieldType::PString: return "string";
    case FieldType::Bytes: return "bytes";
  }
  return "?";
}

// So that "username=" finds UserName.
inline const Field* FindField(std::span<const Field> layout, std::string_view name) {
  for (const Field& f : layout)
    if (EqualsIgnoringCase(f.Name, name)) return &f;
  return nullptr;
}

// The fill for round-trip tests and `quivtool make --pattern`: never 0 and different from
// its neighbours, so a byte moved or lost by a codec shows.
inline constexpr std::uint8_t PatternByte(std::size_t offset) {
  return static_cast<std::uint8_t>(1 + (offset * 7 + 3) % 255);
}

// Fields ascend, do not overlap, fit the record, and numeric sizes match their type.
template <std::size_t N>
consteval bool FieldsAreOrderedAndFit(const std::array<Field, N>& fields, std::size_t recordSize) {
  std::size_t end = 0;
  for (const Field& f : fields) {
    if (f.Offset < end || f.Size == 0) return false;
    if (std::size_t{f.Offset} + f.Size > recordSize) return false;
    switch (f.Type) {
      case FieldType::Byte:
      case FieldType::Bool:
        if (f.Size != 1) return false;
        break;
      case FieldType::Word:
      case FieldType::Integer:
        if (f.Size != 2) return false;
        break;
      case FieldType::LongInt:
        if (f.Size != 4) return false;
        break;
      case FieldType::PString:
        if (f.Size < 2) return false;
        break;
      case FieldType::Bytes:
        break;
    }
    end = std::size_t{f.Offset} + f.Size;
  }
  return true;
}

template <std::size_t N>
struct RecordImage {
  static constexpr std::size_t Size = N;
  std::array<std::uint8_t, N> Bytes{};

  void Fill(std::uint8_t value) { Bytes.fill(value); }
  void FillPattern() {
    for (std::size_t i = 0; i < N; ++i) Bytes[i] = PatternByte(i);
  }
  std::span<std::uint8_t, N> Span() { return Bytes; }
  std::span<const std::uint8_t, N> Span() const { return Bytes; }
  bool operator==(const RecordImage&) const = default;
};

// Little-endian assembly, bytewise, in one place.
inline std::uint32_t LoadLittleEndian(std::span<const std::uint8_t> bytes, std::size_t offset,
                                      std::size_t width) {
  std::uint32_t v = 0;
  for (std::size_t i = width; i-- > 0;) v = (v << 8) | bytes[offset + i];
  return v;
}
inline void StoreLittleEndian(std::span<std::uint8_t> bytes, std::size_t offset, std::size_t width,
                              std::uint32_t v) {
  for (std::size_t i = 0; i < width; ++i) {
    bytes[offset + i] = static_cast<std::uint8_t>(v & 0xFF);
    v >>= 8;
  }
}

// Typed access by field over any image (or raw span of a record).
inline std::uint8_t GetByte(std::span<const std::uint8_t> img, const Field& f) {
  return img[f.Offset];
}
inline bool GetBool(std::span<const std::uint8_t> img, const Field& f) { return img[f.Offset] != 0; }
inline std::uint16_t GetWord(std::span<const std::uint8_t> img, const Field& f) {
  return static_cast<std::uint16_t>(LoadLittleEndian(img, f.Offset, 2));
}
inline std::int16_t GetInteger(std::span<const std::uint8_t> img, const Field& f) {
  return static_cast<std::int16_t>(LoadLittleEndian(img, f.Offset, 2));
}
inline std::int32_t GetLongInt(std::span<const std::uint8_t> img, const Field& f) {
  return static_cast<std::int32_t>(LoadLittleEndian(img, f.Offset, 4));
}
// A string's length byte is trusted only up to the field's capacity.
inline std::string GetPString(std::span<const std::uint8_t> img, const Field& f) {
  const std::size_t cap = f.Size - 1u;
  const std::size_t len = std::min<std::size_t>(img[f.Offset], cap);
  return std::string(reinterpret_cast<const char*>(img.data() + f.Offset + 1), len);
}

inline void SetByte(std::span<std::uint8_t> img, const Field& f, std::uint8_t v) { img[f.Offset] = v; }
inline void SetBool(std::span<std::uint8_t> img, const Field& f, bool v) { img[f.Offset] = v ? 1 : 0; }
inline void SetWord(std::span<std::uint8_t> img, const Field& f, std::uint16_t v) {
  StoreLittleEndian(img, f.Offset, 2, v);
}
inline void SetInteger(std::span<std::uint8_t> img, const Field& f, std::int16_t v) {
  StoreLittleEndian(img, f.Offset, 2, static_cast<std::uint16_t>(v));
}
inline void SetLongInt(std::span<std::uint8_t> img, const Field& f, std::int32_t v) {
  StoreLittleEndian(img, f.Offset, 4, static_cast<std::uint32_t>(v));
}
// Writes the length byte and the characters, cut to the field's capacity; bytes past the
// new length keep what they held.
inline void SetPString(std::span<std::uint8_t> img, const Field& f, std::string_view text) {
  const std::size_t len = std::min<std::size_t>(text.size(), f.Size - 1u);
  img[f.Offset] = static_cast<std::uint8_t>(len);
  std::copy_n(text.begin(), len, img.begin() + f.Offset + 1);
}

// A Bytes field as a view; setting copies exactly the field's width (missing bytes: 0).
inline std::span<const std::uint8_t> GetBytes(std::span<const std::uint8_t> img, const Field& f) {
  return img.subspan(f.Offset, f.Size);
}
inline void SetBytes(std::span<std::uint8_t> img, const Field& f, std::span<const std::uint8_t> v) {
  for (std::size_t i = 0; i < f.Size; ++i) img[f.Offset + i] = i < v.size() ? v[i] : 0;
}

}  // namespace quiv
