/*
 * Converts between numbers and text, and pads, trims or upper-cases CP437 byte strings, keeping no
 * state between calls. The functions build on one another: Trim runs TrimRight and then TrimLeft,
 * AddBackslash and StrToInt start from a trimmed copy, and HexToByte folds case through UpCaseStr.
 * Padding ends in Cut255, so its results stay within 255 bytes.
 */
#include "kit/util/strings.h"

#include <limits>
#include <optional>

#include "base/cp437_case.h"
#include "base/parse_int.h"

namespace quiv {

std::string IntToStr(std::int32_t value) {
  std::string out;
  // Digits come off the low end, so each goes in at the front: 407 grows as 7, 07, 407.
  while (value > 0) {
    out.insert(out.begin(), static_cast<char>('0' + value % 10));
    value /= 10;
  }
  return out.empty() ? "0" : out;
}

std::string Replicate(char ch, int count) {
  if (count <= 0) return {};
  return std::string(static_cast<std::size_t>(count > 255 ? 255 : count), ch);
}

std::string PadLeft(std::string_view text, int width, char fill) {
  std::string out(text);
  // The size is compared as an int, so a zero or negative width adds nothing. Wider text keeps its
  // start when the 255-byte cut applies.
  if (static_cast<int>(out.size()) < width) out.insert(0, width - out.size(), fill);
  return Cut255(out);
}
std::string PadLeftSpaces(std::string_view text, int width) { return PadLeft(text, width, ' '); }
std::string PadRight(std::string_view text, int width, char fill) {
  std::string out(text);
  if (static_cast<int>(out.size()) < width) out.append(width - out.size(), fill);
  return Cut255(out);
}
std::string PadRightSpaces(std::string_view text, int width) { return PadRight(text, width, ' '); }

char LastChar(std::string_view text) { return text.empty() ? '\0' : text.back(); }

bool IsBlank(char ch) {
  const auto c = static_cast<unsigned char>(ch);
  // 255 is code page 437's no-break space; the cast keeps it from comparing as -1 where char is
  // signed.
  return c == 0 || c == 9 || c == 32 || c == 255;
}

std::string TrimLeft(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  return std::string(text.substr(i));
}
std::string TrimRight(std::string_view text) {
  std::size_t n = text.size();
  while (n > 0 && IsBlank(text[n - 1])) --n;
  return std::string(text.substr(0, n));
}
std::string Trim(std::string_view text) { return TrimLeft(TrimRight(text)); }

// '/' counts as a separator too: host paths on this platform use it.
std::string AddBackslash(std::string_view text) {
  std::string out = Trim(text);
  // A host path (slashes, no backslash) gets the separator it already uses.
  const bool hostPath = out.find('/') != std::string::npos && out.find('\\') == std::string::npos;
  if (!out.empty() && out.back() != ':' && out.back() != '\\' && out.back() != '/') out += hostPath ? '/' : '\\';
  // Never cut: a cut directory names another one. A path too long for the DOS file layer
  // fails there, with its whole name in the message.
  return out;
}

std::string UpCaseStr(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Cp437Upper(c);
  return out;
}

std::int32_t StrToInt(std::string_view text) {
  const std::string t = Trim(text);
  std::size_t i = 0;
  while (i < t.size() && t[i] == ' ') ++i;
  bool negative = false;
  // The sign stands before the $ of a hexadecimal number: -$10 gives -16.
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  int base = 10;
  if (i < t.size() && t[i] == '$') {
    base = 16;
    ++i;
  }
  const std::optional<std::uint64_t> digits = ParseInt<std::uint64_t>(std::string_view(t).substr(i), base);
  // The bound is 2147483648, one above the int32 maximum, so that -2147483648 can still be read;
  // it also keeps the int64 casts below from overflowing. The check after the sign is applied
  // turns a positive 2147483648 into 0.
  if (!digits || *digits > std::uint64_t{std::numeric_limits<std::int32_t>::max()} + 1) return 0;
  const auto v = negative ? -static_cast<std::int64_t>(*digits) : static_cast<std::int64_t>(*digits);
  if (v > std::numeric_limits<std::int32_t>::max() || v < std::numeric_limits<std::int32_t>::min())
    return 0;
  return static_cast<std::int32_t>(v);
}

std::string HexByte(std::uint8_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return {kDigits[value >> 4], kDigits[value & 15]};
}

std::uint8_t HexToByte(std::string_view text) {
  unsigned v = 0;
  // Other characters are skipped, and only the last two hex digits count: 1A3 goes 1, 26, then 419
  // % 256 = 163, which is A3.
  for (char ch : UpCaseStr(text)) {
    if (ch >= '0' && ch <= '9')
      v = (v * 16 + (ch - '0')) % 256;
    else if (ch >= 'A' && ch <= 'F')
      v = (v * 16 + (ch - 'A' + 10)) % 256;
  }
  return static_cast<std::uint8_t>(v);
}

}  // namespace quiv
