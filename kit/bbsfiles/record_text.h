// Fields as text, both ways: what quivtool dump prints and what quivtool make accepts.
// Numbers are decimal (or 0x hex on input), strings are quoted with \\, \" and \xNN escapes
// so that every byte shows and the printed form reads back to the same bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "kit/bbsfiles/record_image.h"

namespace quiv {

std::string FormatFieldValue(std::span<const std::uint8_t> record, const Field& f);
// Empty on success; otherwise why the text does not fit the field (the record is then
// unchanged). A string longer than its field is refused, never cut.
std::string SetFieldFromText(std::span<std::uint8_t> record, const Field& f, std::string_view text);
// One "Name = value" line per field.
std::string FormatRecord(std::span<const std::uint8_t> record, std::span<const Field> layout);

// The quoting of FormatFieldValue on its own, for texts outside records.
std::string QuoteBytes(std::string_view bytes);

}  // namespace quiv
