/*
 * Checks the translation between the code page 437 bytes of the door and the UTF-8 of a caller's
 * terminal, and the environment setting that turns it on. Bytes go one at a time through a
 * CallerCharset, which remembers where it is: Encode leaves escape sequences alone, and Decode
 * holds a character back until its last byte is there.
 */
#include "platform/caller_charset.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace quiv::platform {
namespace {

std::string EncodeAll(std::string_view in) {
  CallerCharset c;
  std::string out;
  for (char ch : in) c.Encode(static_cast<std::uint8_t>(ch), out);
  return out;
}

// If given, pending tells whether an unfinished character is still held after the last byte.
std::string DecodeAll(std::string_view in, bool* pending = nullptr) {
  CallerCharset c;
  std::string out;
  for (char ch : in) c.Decode(static_cast<std::uint8_t>(ch), out);
  if (pending) *pending = c.DecodePending();
  return out;
}

TEST(CallerCharset, TextGoesOutAsUtf8AndEscapeSequencesAsTheyAre) {
  struct Row {
    std::string_view Name, In, Want;
  };
  // 0xDB becomes the three bytes of U+2588 only outside an escape sequence; translation resumes
  // after the sequence's final byte. Some literals are split so that a following digit is not read
  // as part of the hex escape.
  const Row rows[] = {
      {"ASCII unchanged", "Press Enter\r\n", "Press Enter\r\n"},
      {"full block", "\xDB", "\xE2\x96\x88"},
      {"box corner and shades", "\xC9\xB0\xB1\xB2", "\xE2\x95\x94\xE2\x96\x91\xE2\x96\x92\xE2\x96\x93"},
      {"accented letter", "\x82t\x82", "\xC3\xA9t\xC3\xA9"},
      {"control bytes stay controls", "\x07\x08\x0C\x01", "\x07\x08\x0C\x01"},
      {"SGR then a block", "\x1B[1;44m\xDB", "\x1B[1;44m\xE2\x96\x88"},
      {"high byte inside CSI untouched", "\x1B[\xDB" "1m\xDB", "\x1B[\xDB" "1m\xE2\x96\x88"},
      {"two-byte escape", "\x1B" "7\xDB", "\x1B" "7\xE2\x96\x88"},
      {"ESC cuts a CSI short", "\x1B[1\x1B[2J\xDB", "\x1B[1\x1B[2J\xE2\x96\x88"},
      {"byte after a lone ESC is the escape's", "\x1B\xDB\xDB", "\x1B\xDB\xE2\x96\x88"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(EncodeAll(row.In), row.Want);
  }
}

TEST(CallerCharset, Utf8ComesBackAsCodePage437) {
  struct Row {
    std::string_view Name, In, Want;
    bool Pending;
  };
  // A broken character gives one '?', and the byte that broke it is read afresh, so C3 'a' gives
  // "?a". C0 cannot begin a character, so C0 AF gives two marks, while E0 80 AF gives one.
  const Row rows[] = {
      {"ASCII and a cursor key", "a\x1B[A\r", "a\x1B[A\r", false},
      {"e acute", "\xC3\xA9", "\x82", false},
      {"full block", "\xE2\x96\x88", "\xDB", false},
      {"no code page 437 form", "\xE2\x82\xAC", "?", false},
      {"four-byte emoji", "\xF0\x9F\x98\x80x", "?x", false},
      {"stray continuation", "\x80" "a", "?a", false},
      {"cut short by ASCII", "\xC3" "a", "?a", false},
      {"cut short by a new lead", "\xE2\x96\xC3\xA9", "?\x82", false},
      {"overlong slash", "\xC0\xAF", "??", false},
      {"overlong three-byte", "\xE0\x80\xAF", "?", false},
      {"surrogate", "\xED\xA0\x80", "?", false},
      {"past U+10FFFF", "\xF4\x90\x80\x80", "?", false},
      {"half a character waits", "x\xE2\x96", "x", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    bool pending = false;
    EXPECT_EQ(DecodeAll(row.In, &pending), row.Want);
    EXPECT_EQ(pending, row.Pending);
  }
}

TEST(CallerCharset, EveryUpperByteRoundTrips) {
  // The counter is an int because an 8-bit one would wrap at 0xFF and never leave the loop.
  for (int b = 0x80; b <= 0xFF; ++b) {
    SCOPED_TRACE(b);
    const std::string one(1, static_cast<char>(b));
    EXPECT_EQ(DecodeAll(EncodeAll(one)), one);
  }
}

TEST(CallerCharset, Setting) {
  struct Row {
    const char* Value;
    bool Utf8;
    bool Warns;
  };
  // An unset, empty or known value gives no warning, and the case of the letters does not matter.
  // An unknown one warns and leaves UTF-8 off.
  const Row rows[] = {{nullptr, false, false}, {"", false, false},    {"cp437", false, false},
                      {"CP437", false, false}, {"utf8", true, false}, {"UTF-8", true, false},
                      {"latin1", false, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Value ? row.Value : "(unset)");
    if (row.Value)
      setenv("QUIV_CALLER_CHARSET", row.Value, 1);
    else
      unsetenv("QUIV_CALLER_CHARSET");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(CallerCharsetIsUtf8(), row.Utf8);
    EXPECT_EQ(!::testing::internal::GetCapturedStderr().empty(), row.Warns);
  }
  // The environment belongs to the whole process, so the last row's value must not reach later
  // tests.
  unsetenv("QUIV_CALLER_CHARSET");
}

}  // namespace
}  // namespace quiv::platform
