/*
 * Turns the fields of a record into text and text back into bytes, the field's type choosing the
 * form in both directions. Printing runs from FormatRecord to FormatFieldValue, one field at a
 * time. Setting runs from SetFieldsFromText, which finds the name in the layout, to
 * SetFieldFromText, which parses and checks the whole text before it writes a byte. A refusal
 * travels back as a message, so an empty string from SetFieldFromText means success. Nothing is
 * remembered between calls; the record stays the caller's.
 */
#include "kit/bbsfiles/record_text.h"

#include <cstdio>
#include <limits>
#include <optional>
#include <vector>

#include "base/ascii_case.h"
#include "base/parse_int.h"

namespace quiv {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

std::string HexPair(std::uint8_t b) { return {kHex[b >> 4], kHex[b & 15]}; }

// The digit's value, or -1 for any other character; the \x escape and the Bytes fields both test
// for that sign.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Takes one optional sign, then decimal digits or 0x and hex digits, so "-0x10" gives -16. Whether
// the number fits a field is left to SetFieldFromText.
std::optional<std::int64_t> ParseNumber(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  // A bare "0x" is too short for this branch and stays in base 10.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  // Digits only from here (no second sign); twelve are more than any field takes.
  if (text.size() > 12) return std::nullopt;
  const std::optional<std::uint64_t> v = ParseInt<std::uint64_t>(text, base);
  if (!v) return std::nullopt;
  // Twelve hex digits fill at most 48 bits, so neither this cast nor the negation can overflow.
  const auto n = static_cast<std::int64_t>(*v);
  return negative ? -n : n;
}

// "..." with escapes, or the text as it stands.
std::optional<std::string> UnquoteText(std::string_view text, std::string& error) {
  if (text.empty() || text[0] != '"') return std::string(text);
  // A single quote mark is both first and last character; the length test refuses it and keeps the
  // substr below from a negative length.
  if (text.size() < 2 || text.back() != '"') {
    error = "a quoted text needs its closing quote";
    return std::nullopt;
  }
  text = text.substr(1, text.size() - 2);
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out.push_back(text[i]);
      continue;
    }
    // Reached by "abc\" in quotes: the backslash has no partner once the outer quotes are off.
    if (i + 1 >= text.size()) {
      error = "a lone backslash ends the text";
      return std::nullopt;
    }
    const char e = text[++i];
    if (e == '\\' || e == '"') {
      out.push_back(e);
    } else if (e == 't' || e == 'r' || e == 'n') {
      out.push_back(e == 't' ? '\t' : e == 'r' ? '\r' : '\n');
    } else if (e == 'x' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
      // \x41 gives 4 * 16 + 1 = 65, the letter A. Exactly two digits are taken, so a third one is
      // ordinary text.
      out.push_back(static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2])));
      i += 2;
    } else {
      error = "unknown escape \\" + std::string(1, e) + " (use \\\\, \\\", \\t, \\r, \\n or \\xNN)";
      return std::nullopt;
    }
  }
  return out;
}

}  // namespace

std::string FormatFieldValue(std::span<const std::uint8_t> record, const Field& f) {
  switch (f.Type) {
    case FieldType::Byte: return std::to_string(GetByte(record, f));
    case FieldType::Word: return std::to_string(GetWord(record, f));
    case FieldType::Integer: return std::to_string(GetInteger(record, f));
    case FieldType::LongInt: return std::to_string(GetLongInt(record, f));
    case FieldType::Bool: {
      const std::uint8_t b = GetByte(record, f);
      // Bytes above 1 also count as true, but the raw value is shown with them: 2 prints as "true
      // (0x02)".
      if (b <= 1) return b ? "true" : "false";
      return "true (0x" + HexPair(b) + ")";
    }
    case FieldType::PString: {
      std::string out = QuoteBytes(GetPString(record, f));
      // GetPString has already cut the text to the field's capacity, so the stored length is read
      // again here to report one that is too large, such as 30 in a string[20].
      const std::size_t lengthByte = record[f.Offset];
      if (lengthByte > f.Size - 1u)
        out += "  (length byte " + std::to_string(lengthByte) + " beyond the field's " +
               std::to_string(f.Size - 1u) + ")";
      return out;
    }
    case FieldType::Bytes: {
      std::string out;
      for (std::uint8_t b : GetBytes(record, f)) {
        if (!out.empty()) out += ' ';
        out += HexPair(b);
      }
      return out;
    }
  }
  return {};
}

std::string SetFieldFromText(std::span<std::uint8_t> record, const Field& f, std::string_view text) {
  switch (f.Type) {
    case FieldType::Byte:
    case FieldType::Word:
    case FieldType::Integer:
    case FieldType::LongInt: {
      const auto v = ParseNumber(text);
      if (!v) return "'" + std::string(text) + "' is not a number";
      std::int64_t lo = 0, hi = 0;
      switch (f.Type) {
        case FieldType::Byte: hi = 255; break;
        case FieldType::Word: hi = 65535; break;
        case FieldType::Integer: lo = -32768; hi = 32767; break;
        default: lo = std::numeric_limits<std::int32_t>::min(); hi = std::numeric_limits<std::int32_t>::max(); break;
      }
      // Must come before the store, which keeps only the low bytes: 256 would land in a Byte field
      // as 0.
      if (*v < lo || *v > hi)
        return std::to_string(*v) + " is out of range for a " + std::string(FieldTypeName(f.Type)) + " (" +
               std::to_string(lo) + " to " + std::to_string(hi) + ")";
      // Negative values go in as two's complement: -1 becomes FFFFFFFF, and an Integer field takes
      // its low two bytes, FF FF.
      StoreLittleEndian(record, f.Offset, f.Size, static_cast<std::uint32_t>(*v));
      return {};
    }
    case FieldType::Bool: {
      static constexpr std::string_view kTrue[] = {"1", "true", "yes", "on"};
      static constexpr std::string_view kFalse[] = {"0", "false", "no", "off"};
      for (auto t : kTrue) {
        if (!EqualsIgnoringCase(text, t)) continue;
        SetBool(record, f, true);
        return {};
      }
      for (auto t : kFalse) {
        if (!EqualsIgnoringCase(text, t)) continue;
        SetBool(record, f, false);
        return {};
      }
      return "'" + std::string(text) + "' is not a truth value (true/false, yes/no, 1/0)";
    }
    case FieldType::PString: {
      std::string error;
      const auto value = UnquoteText(text, error);
      if (!value) return error;
      // Counted after the escapes are resolved, so \x41 is one character. SetPString would cut a
      // longer text silently.
      if (value->size() > f.Size - 1u)
        return "the text has " + std::to_string(value->size()) + " characters; the field holds " +
               std::to_string(f.Size - 1u);
      SetPString(record, f, *value);
      return {};
    }
    case FieldType::Bytes: {
      std::vector<std::uint8_t> bytes;
      // The first digit of a pair while it waits for its second; -1 when none is waiting.
      int high = -1;
      for (char c : text) {
        // Separators are skipped wherever they stand, even inside a pair: "0 F" reads as the byte
        // 0F.
        if (c == ' ' || c == ':' || c == '-') continue;
        const int d = HexDigit(c);
        if (d < 0) return "'" + std::string(text) + "' is not hex bytes (e.g. 00 1F FF)";
        if (high < 0) {
          high = d;
        } else {
          bytes.push_back(static_cast<std::uint8_t>(high * 16 + d));
          high = -1;
        }
      }
      // A waiting digit means an odd number of digits. The length must match too, because SetBytes
      // would fill missing bytes with 0 and drop extra ones.
      if (high >= 0 || bytes.size() != f.Size)
        return "the field takes exactly " + std::to_string(f.Size) + " hex bytes";
      SetBytes(record, f, bytes);
      return {};
    }
  }
  return "unknown field type";
}

std::optional<FieldTextFault> SetFieldsFromText(std::span<std::uint8_t> record, std::span<const Field> layout,
                                                std::span<const FieldText> values) {
  for (const FieldText& v : values) {
    const Field* f = FindField(layout, v.Name);
    // The empty Problem marks an unknown name, given back as the caller spelled it; the fault
    // below uses the layout's spelling.
    if (!f) return FieldTextFault{std::string(v.Name), {}};
    std::string problem = SetFieldFromText(record, *f, v.Value);
    if (!problem.empty()) return FieldTextFault{std::string(f->Name), std::move(problem)};
  }
  return std::nullopt;
}

std::string FormatRecord(std::span<const std::uint8_t> record, std::span<const Field> layout) {
  // The longest name sets the column, so the equals signs line up: beside RalFileName (11
  // characters), Name gets 7 spaces.
  std::size_t width = 0;
  for (const Field& f : layout) width = std::max(width, f.Name.size());
  std::string out;
  for (const Field& f : layout) {
    out += std::string(f.Name);
    out.append(width - f.Name.size(), ' ');
    out += " = " + FormatFieldValue(record, f) + "\n";
  }
  return out;
}

}  // namespace quiv
