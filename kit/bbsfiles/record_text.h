// Fields as text, both ways: what quivtool dump prints and what quivtool make accepts.
// Numbers are decimal (or 0x hex on input), strings are quoted as QuoteBytes does
// (base/quoted_bytes.h) so that every byte shows and the printed form reads back to the same
// bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/quoted_bytes.h"
#include "kit/bbsfiles/record_image.h"

namespace quiv {

std::string FormatFieldValue(std::span<const std::uint8_t> record, const Field& f);
// Empty on success; otherwise why the text does not fit the field (the record is then
// unchanged). A string longer than its field is refused, never cut.
std::string SetFieldFromText(std::span<std::uint8_t> record, const Field& f, std::string_view text);
// A field by name and its value as text, as quivtool make takes them (NAME=VALUE).
struct FieldText {
  std::string_view Name;
  std::string Value;
};
// Why SetFieldsFromText stopped: the field named, and why its text does not fit (empty: the
// layout has no field of that name).
struct FieldTextFault {
  std::string Name;
  std::string Problem;
};
// Each named field of `layout` set from its text in turn, as quivtool make does; stops at
// the first that cannot be (the fields before it are set).
std::optional<FieldTextFault> SetFieldsFromText(std::span<std::uint8_t> record, std::span<const Field> layout,
                                                std::span<const FieldText> values);
// One "Name = value" line per field.
std::string FormatRecord(std::span<const std::uint8_t> record, std::span<const Field> layout);

}  // namespace quiv
