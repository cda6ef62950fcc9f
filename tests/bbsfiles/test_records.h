// Shared by the record tests: pattern-filled byte strings and a value for any field.
#pragma once

#include <string>
#include <vector>

#include "kit/bbsfiles/record_image.h"

namespace quiv::testing {

inline std::vector<std::uint8_t> Pattern(std::size_t n) {
  std::vector<std::uint8_t> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = PatternByte(i);
  return v;
}

// A value of the field's type, as make takes it, that no pattern byte run equals.
inline std::string SampleValue(const Field& f) {
  switch (f.Type) {
    case FieldType::Byte: return "200";
    case FieldType::Word: return "0xBEEF";
    case FieldType::Integer: return "-12345";
    case FieldType::LongInt: return "-2000000000";
    case FieldType::Bool: return "false";
    case FieldType::PString: return "\"Ab\\x01\"";
    case FieldType::Bytes: {
      std::string out;
      for (std::size_t i = 0; i < f.Size; ++i) out += "00 ";
      return out;
    }
  }
  return {};
}

// The bytes setting SampleValue may touch: a string its length byte and three characters.
inline std::size_t SampleTouches(const Field& f) { return f.Type == FieldType::PString ? 4 : f.Size; }

}  // namespace quiv::testing
