#include "platform/utf8.h"

#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace quiv::platform {
namespace {

// Each byte's step as one letter: p pending, c character (then its code), i invalid, x cut
// short (the byte is fed again, so its own letter follows).
std::string Steps(std::string_view in) {
  Utf8Decoder d;
  std::string out;
  for (char c : in) {
    const auto b = static_cast<std::uint8_t>(c);
    Utf8Decoder::Step step = d.Feed(b);
    if (step == Utf8Decoder::Step::CutShort) {
      out += 'x';
      step = d.Feed(b);
    }
    switch (step) {
      case Utf8Decoder::Step::Pending: out += 'p'; break;
      case Utf8Decoder::Step::Char: out += "c" + std::to_string(d.Code()) + " "; break;
      case Utf8Decoder::Step::Invalid: out += 'i'; break;
      case Utf8Decoder::Step::CutShort: out += '!'; break;  // a fresh start is never cut short
    }
  }
  return out;
}

TEST(Utf8Decoder, OneSetOfRules) {
  struct Row {
    const char* Name;
    std::string_view In;
    std::string Want;
  };
  const Row rows[] = {
      {"ascii", "A", "c65 "},
      {"two bytes", "\xC3\xA9", "pc233 "},
      {"three bytes", "\xE2\x96\x91", "ppc9617 "},
      {"four bytes, the last code point", "\xF4\x8F\xBF\xBF", "pppc1114111 "},
      {"past U+10FFFF", "\xF4\x90\x80\x80", "pppi"},
      {"overlong two bytes (C0, C1 never lead)", "\xC0\xAF\xC1\x81", "iiii"},
      {"overlong three bytes", "\xE0\x81\x81", "ppi"},
      {"overlong four bytes", "\xF0\x80\x80\xAF", "pppi"},
      {"surrogates", "\xED\xA0\x80\xED\xBF\xBF", "ppippi"},
      {"just below and above the surrogates", "\xED\x9F\xBF\xEE\x80\x80", "ppc55295 ppc57344 "},
      {"stray continuation", "\x80", "i"},
      {"never a lead", "\xF5\xFF", "ii"},
      {"cut short by ascii", "\xE2\x96z", "ppxc122 "},
      {"cut short by a new lead", "\xC3\xC3\xA9", "pxpc233 "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(Steps(row.In), row.Want);
  }
}

}  // namespace
}  // namespace quiv::platform
