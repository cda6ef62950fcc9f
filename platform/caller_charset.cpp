#include "platform/caller_charset.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/cp437.h"

namespace quiv::platform {
namespace {
constexpr std::uint8_t kEsc = 0x1B;
constexpr char kUnknown = '?';

bool IsFinalByte(std::uint8_t b) { return b >= 0x40 && b <= 0x7E; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char c = a[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != b[i]) return false;
  }
  return true;
}
}  // namespace

void CallerCharset::Encode(std::uint8_t ch, std::string& out) {
  switch (out_) {
    case Out::Text:
      if (ch == kEsc) {
        out_ = Out::Esc;
      } else if (ch >= 0x80) {
        AppendUtf8(out, Cp437ToUnicode(ch));
        return;
      }
      break;
    case Out::Esc:
      out_ = ch == '[' ? Out::Csi : ch == kEsc ? Out::Esc : Out::Text;
      break;
    case Out::Csi:
      if (ch == kEsc)
        out_ = Out::Esc;
      else if (IsFinalByte(ch))
        out_ = Out::Text;
      break;
  }
  out.push_back(static_cast<char>(ch));
}

void CallerCharset::Decode(std::uint8_t b, std::string& out) {
  if (need_ > 0) {
    if ((b & 0xC0) == 0x80) {
      code_ = (code_ << 6) | (b & 0x3F);
      if (--need_ > 0) return;
      // Overlong forms and surrogates are not characters.
      const bool overlong = (length_ == 2 && code_ < 0x80) || (length_ == 3 && code_ < 0x800) ||
                            (length_ == 4 && code_ < 0x10000);
      const bool invalid = overlong || (code_ >= 0xD800 && code_ <= 0xDFFF) || code_ > 0x10FFFF;
      const std::optional<std::uint8_t> cp = invalid ? std::nullopt : UnicodeToCp437(code_);
      out.push_back(cp ? static_cast<char>(*cp) : kUnknown);
      return;
    }
    // Cut short: the broken character is one unknown, and this byte starts afresh.
    need_ = 0;
    out.push_back(kUnknown);
  }
  if (b < 0x80) {
    out.push_back(static_cast<char>(b));
  } else if (b >= 0xC2 && b <= 0xDF) {
    code_ = b & 0x1F;
    need_ = 1;
  } else if (b >= 0xE0 && b <= 0xEF) {
    code_ = b & 0x0F;
    need_ = 2;
  } else if (b >= 0xF0 && b <= 0xF4) {
    code_ = b & 0x07;
    need_ = 3;
  } else {
    out.push_back(kUnknown);  // a stray continuation byte or one UTF-8 never uses
    return;
  }
  length_ = need_ + 1;
}

bool CallerCharsetIsUtf8() {
  const char* v = std::getenv("QUIV_CALLER_CHARSET");
  if (!v || !*v || SameIgnoringCase(v, "cp437")) return false;
  if (SameIgnoringCase(v, "utf8") || SameIgnoringCase(v, "utf-8")) return true;
  std::fprintf(stderr, "QUIV_CALLER_CHARSET=%s: unknown (utf8 or cp437); the caller gets code page 437\n", v);
  return false;
}

}  // namespace quiv::platform
