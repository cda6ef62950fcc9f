/*
 * Checks the number parser and the ASCII case helpers against fixed inputs. The parser must use up
 * the whole text or return nullopt, and the case helpers may equate letters only.
 */
#include <cstdint>
#include <optional>
#include <string_view>

#include <gtest/gtest.h>

#include "base/ascii_case.h"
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

}  // namespace
}  // namespace quiv
