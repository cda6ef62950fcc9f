/*
 * Feeds AvatarFeed one byte at a time and checks when it calls a code complete, still open or not
 * a code. The open code lives in a string owned by the caller, who must read it and then clear it
 * after Complete or NotAvatar before feeding on. Collect follows that protocol and turns the steps
 * into readable strings for the table; the last test drives the buffer to its size limit by hand.
 */
#include "kit/term/avatar_collector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quiv {
namespace {

// Feeds in and describes what came out: "t:x" text, "c:<hex>" a whole code, "n:<hex>" bytes
// that were no code, "…" when a code is still open at the end.
std::vector<std::string> Collect(std::string_view in) {
  auto hex = [](std::string_view b) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (char c : b) {
      // The cast comes before the shift: a signed char from 0x80 up would give a negative index
      // into the digits.
      out += digits[static_cast<std::uint8_t>(c) >> 4];
      out += digits[static_cast<std::uint8_t>(c) & 15];
    }
    return out;
  };
  std::string buffer;
  std::vector<std::string> out;
  for (char c : in) {
    switch (AvatarFeed(buffer, static_cast<std::uint8_t>(c))) {
      case AvatarStep::PassOn:
        out.push_back(std::string("t:") + c);
        break;
      case AvatarStep::Collecting:
        break;
      case AvatarStep::Complete:
        // The buffer already includes the byte just fed, so the code is whole here. It must be
        // copied out before the clear.
        out.push_back("c:" + hex(buffer));
        buffer.clear();
        break;
      case AvatarStep::NotAvatar:
        out.push_back("n:" + hex(buffer));
        buffer.clear();
        break;
    }
  }
  // A goto that has its row but no column yet ends here as "open:160805".
  if (!buffer.empty()) out.push_back("open:" + hex(buffer));
  return out;
}

struct Row {
  const char* Name;
  std::string In;
  std::vector<std::string> Want;
};

TEST(AvatarCollector, GathersWholeCodes) {
  // The wanted hex shows how many bytes each code takes. A pattern repeat is 4 bytes plus its
  // pattern: length 2 gives 16 19 02 61 62 03, and an empty pattern still needs its count.
  // Argument bytes are never taken as new codes, even when they are 0x16 or 0x0C.
  const Row rows[] = {
      {"plain text passes", "ab", {"t:a", "t:b"}},
      {"clear screen is one byte", "\x0C" "a", {"c:0C", "t:a"}},
      {"repeat takes two arguments", "\x19-\x0A" "a", {"c:192D0A", "t:a"}},
      {"repeat of a code byte", "\x19\x16\x05", {"c:191605"}},
      {"colour takes one", std::string("\x16\x01\x00x", 4), {"c:160100", "t:x"}},
      {"two-byte commands", "\x16\x02\x16\x03\x16\x04\x16\x05\x16\x06\x16\x07\x16\x09\x16\x0E",
       {"c:1602", "c:1603", "c:1604", "c:1605", "c:1606", "c:1607", "c:1609", "c:160E"}},
      {"goto takes row and column", "\x16\x08\x05\x0A" "a", {"c:1608050A", "t:a"}},
      {"scroll areas take five", "\x16\x0A\x01\x02\x03\x04\x05\x16\x0B\x01\x02\x03\x04\x05",
       {"c:160A0102030405", "c:160B0102030405"}},
      {"clear area takes three", "\x16\x0C\x1F\x02\x03", {"c:160C1F0203"}},
      {"fill area takes four", "\x16\x0D\x1F*\x02\x03", {"c:160D1F2A0203"}},
      {"pattern repeat counts its pattern", "\x16\x19\x02" "ab\x03" "c",
       {"c:1619026162" "03", "t:c"}},
      {"empty pattern", std::string("\x16\x19\x00\x05", 4), {"c:16190005"}},
      {"code bytes inside arguments are arguments", "\x16\x08\x16\x0C", {"c:1608160C"}},
      {"^V with an unknown command is text", "\x16\x0F" "a", {"n:160F", "t:a"}},
      {"^V with NUL is text", std::string("\x16\x00", 2), {"n:1600"}},
      {"^V ^V is text", "\x16\x16", {"n:1616"}},
      {"^V ^X is text", "\x16\x18", {"n:1618"}},
      {"open code at the end", "\x16\x08\x05", {"open:160805"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(Collect(row.In), row.Want);
  }
}

TEST(AvatarCollector, PatternTooLongForTheBufferIsPassedOnWhenFull) {
  // Pattern length 252 would need 256 bytes: passed on as text once 255 are held, and what
  // follows is ordinary output again.
  std::string in = "\x16\x19\xFC" + std::string(300, 'p');
  std::string buffer;
  std::size_t at = 0;
  for (; at < in.size(); ++at) {
    const AvatarStep step = AvatarFeed(buffer, static_cast<std::uint8_t>(in[at]));
    if (step == AvatarStep::NotAvatar) break;
    ASSERT_EQ(step, AvatarStep::Collecting) << at;
  }
  // The index counts from 0, so the byte that fills the buffer is the one answered with NotAvatar,
  // and no earlier byte may be.
  ASSERT_EQ(at, kAvatarBufferSize - 1);
  EXPECT_EQ(buffer, in.substr(0, kAvatarBufferSize));
  buffer.clear();
  // Once the buffer is cleared, the rest of the long pattern is plain text.
  EXPECT_EQ(AvatarFeed(buffer, 'p'), AvatarStep::PassOn);

  // 251 is the longest pattern that fits: 255 bytes in all.
  std::string fits = "\x16\x19\xFB" + std::string(251, 'q') + "\x02";
  buffer.clear();
  AvatarStep last = AvatarStep::PassOn;
  // Only the last answer is kept. The size adds up as 3 bytes of head, 251 of pattern and 1 count.
  for (char c : fits) last = AvatarFeed(buffer, static_cast<std::uint8_t>(c));
  EXPECT_EQ(last, AvatarStep::Complete);
  EXPECT_EQ(buffer.size(), 255u);
}

}  // namespace
}  // namespace quiv
