/*
 * Translates a caller's byte stream between code page 437 and UTF-8, one byte per call. Encode
 * tracks escape sequences in out_ and Decode gathers characters in utf8_; both outlast the call,
 * so a sequence or character may be split across calls, but each direction's bytes must come in
 * order. The two directions share no state.
 */
#include "platform/caller_charset.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "base/ascii_case.h"
#include "base/key_codes.h"
#include "platform/cp437.h"

namespace quiv::platform {
namespace {
constexpr char kUnknown = '?';

bool IsFinalByte(std::uint8_t b) { return b >= 0x40 && b <= 0x7E; }
}  // namespace

void CallerCharset::Encode(std::uint8_t ch, std::string& out) {
  switch (out_) {
    case Out::Text:
      if (ch == kEsc) {
        out_ = Out::Esc;
      } else if (ch >= 0x80) {
        // Returning here skips the raw push at the end: 0xC4 leaves as E2 94 80 alone.
        AppendUtf8(out, Cp437ToUnicode(ch));
        return;
      }
      break;
    case Out::Esc:
      // The [ is consumed in this state because it lies in the final-byte range and would
      // otherwise end the CSI sequence at once. A second ESC keeps waiting.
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
  Utf8Decoder::Step step = utf8_.Feed(b);
  if (step == Utf8Decoder::Step::CutShort) {
    out.push_back(kUnknown);  // the broken character is one unknown, and this byte starts afresh
    step = utf8_.Feed(b);
  }
  switch (step) {
    case Utf8Decoder::Step::Pending:
    case Utf8Decoder::Step::CutShort: break;
    case Utf8Decoder::Step::Char:
      if (utf8_.Code() < 0x80) {
        out.push_back(static_cast<char>(utf8_.Code()));
      } else {
        const std::optional<std::uint8_t> cp = UnicodeToCp437(utf8_.Code());
        // A character of several bytes that has no CP437 form costs one ?, not one per byte.
        out.push_back(cp ? static_cast<char>(*cp) : kUnknown);
      }
      break;
    case Utf8Decoder::Step::Invalid: out.push_back(kUnknown); break;
  }
}

bool CallerCharsetIsUtf8() {
  const char* v = std::getenv("QUIV_CALLER_CHARSET");
  if (!v || !*v || EqualsIgnoringCase(v, "cp437")) return false;
  if (EqualsIgnoringCase(v, "utf8") || EqualsIgnoringCase(v, "utf-8")) return true;
  std::fprintf(stderr, "QUIV_CALLER_CHARSET=%s: unknown (utf8 or cp437); the caller gets code page 437\n", v);
  return false;
}

}  // namespace quiv::platform
