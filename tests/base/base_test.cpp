#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "base/ascii_case.h"
#include "base/byte_scan.h"
#include "base/cp437_case.h"
#include "base/parse_int.h"

namespace quiv {
namespace {

TEST(ParseInt, TheWholeTextAndNothingElse) {
  struct Row {
    const char* Name;
    std::string_view In;
    int Base;
    std::optional<long> Want;
  };
  const Row rows[] = {
      {"decimal", "1234", 10, 1234},
      {"negative", "-7", 10, -7},
      {"hex, either case", "fF", 16, 255},
      {"empty", "", 10, std::nullopt},
      {"a plus sign", "+5", 10, std::nullopt},
      {"a space before", " 5", 10, std::nullopt},
      {"a space after", "5 ", 10, std::nullopt},
      {"trailing letters", "12ab", 10, std::nullopt},
      {"past long", "99999999999999999999", 10, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(ParseInt<long>(row.In, row.Base), row.Want);
  }
  // 65535 is the largest value 16 bits hold; one more must give nullopt, not wrap round to 0.
  EXPECT_EQ(ParseInt<std::uint16_t>("65535"), std::uint16_t{65535});
  EXPECT_EQ(ParseInt<std::uint16_t>("65536"), std::nullopt);
  EXPECT_EQ(ParseInt<std::uint64_t>("-1"), std::nullopt);  // no sign for unsigned types
}

TEST(AsciiCase, LettersOnlyFold) {
  EXPECT_TRUE(EqualsIgnoringCase("Door32.Sys", "DOOR32.SYS"));
  EXPECT_FALSE(EqualsIgnoringCase("DOOR", "DOORS"));
  EXPECT_FALSE(EqualsIgnoringCase("\x84", "\x8E"));  // code page 437 umlauts are not ASCII
  EXPECT_FALSE(EqualsIgnoringCase("@", "`"));        // 40h and 60h differ by 20h but are no letters
  // The text comes first and the prefix or suffix second, so swapped arguments would change the
  // answer.
  EXPECT_TRUE(StartsWithIgnoringCase("dorinfo1.def", "DORINFO"));
  EXPECT_TRUE(EndsWithIgnoringCase("/bin/BASH", "sh"));
  // A suffix longer than the text is a plain mismatch; the comparison must not start before the
  // text does.
  EXPECT_FALSE(EndsWithIgnoringCase("h", "sh"));
}

TEST(Cp437Case, LettersAndTheEightAccentedPairsFold) {
  struct Row {
    const char* Name;
    std::uint8_t Lower, Upper;
  };
  const Row pairs[] = {
      {"a A", 'a', 'A'},  {"z Z", 'z', 'Z'},  {"u umlaut", 129, 154}, {"e acute", 130, 144},
      {"a umlaut", 132, 142}, {"a ring", 134, 143}, {"c cedilla", 135, 128}, {"ae", 145, 146},
      {"o umlaut", 148, 153}, {"n tilde", 164, 165},
  };
  for (const Row& row : pairs) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(static_cast<std::uint8_t>(Cp437Upper(static_cast<char>(row.Lower))), row.Upper);
    EXPECT_EQ(static_cast<std::uint8_t>(Cp437Upper(static_cast<char>(row.Upper))), row.Upper);
    EXPECT_EQ(static_cast<std::uint8_t>(Cp437Lower(static_cast<char>(row.Upper))), row.Lower);
    EXPECT_EQ(static_cast<std::uint8_t>(Cp437Lower(static_cast<char>(row.Lower))), row.Lower);
  }
  // Every other byte is its own case both ways: accented letters without a pair in the code
  // page (a acute, a circumflex), the bytes beside the ASCII letters, the box characters.
  int folded = 0;
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    if (Cp437Upper(c) != c || Cp437Lower(c) != c) ++folded;
  }
  EXPECT_EQ(folded, 2 * (26 + 8));
  for (const int same : {160, 131, 0x40, 0x5B, 0x60, 0x7B, 0xB3, 0xE1}) {  // á â @ [ ` { │ ß
    EXPECT_EQ(Cp437Upper(static_cast<char>(same)), static_cast<char>(same));
    EXPECT_EQ(Cp437Lower(static_cast<char>(same)), static_cast<char>(same));
  }
  EXPECT_TRUE(Cp437IsLetter('\x84') && Cp437IsLetter('\xA0') && Cp437IsLetter('q'));
  EXPECT_FALSE(Cp437IsLetter('\x9B') || Cp437IsLetter('\xA6') || Cp437IsLetter('1') || Cp437IsLetter('@'));
}

// The first stop byte at every place a 16-byte step can put it, with one to eight stops, and
// none at all.
TEST(FirstOf, FindsTheFirstStopWhereverItStands) {
  const std::uint8_t stops[] = {0x0C, 0x16, 0x19, '`', 0x01, 0x06, 0x0B, 0x1A};
  for (std::size_t count = 1; count <= 8; ++count) {
    std::vector<std::uint8_t> others;  // every byte value but the stops: no stop in it
    for (int b = 0; b < 256; ++b)
      if (std::find(stops, stops + count, b) == stops + count) others.push_back(static_cast<std::uint8_t>(b));
    EXPECT_EQ(FirstOf(others.data(), others.size(), stops, count), others.size()) << count << " stops";
    for (std::size_t at : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 40u}) {
      // Around the stops every other byte value, high ones too.
      std::uint8_t text[41];
      std::uint8_t next = static_cast<std::uint8_t>(at * 7 + count * 41);
      for (std::uint8_t& b : text) {
        while (std::find(stops, stops + count, next) != stops + count) ++next;
        b = next++;
      }
      text[at] = stops[count - 1];
      if (at + 1 < sizeof text) text[at + 1] = stops[0];  // a later stop does not count
      EXPECT_EQ(FirstOf(text, sizeof text, stops, count), at) << count << " stops, at " << at;
      EXPECT_EQ(FirstOf(text, at, stops, count), at) << "none before the end";
    }
  }
}

}  // namespace

}  // namespace quiv
