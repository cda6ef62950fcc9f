/*
 * Pins down the string helpers with tables of inputs and wanted results: number to text and back,
 * padding, trimming, path ends, upper case and hex. The edge cases matter most here, since the
 * helpers answer bad or out-of-range input with 0 or an empty text instead of an error. The
 * character tests go through all 256 codes, so an extra code treated as blank or as a letter fails
 * too.
 */
#include "kit/util/strings.h"

#include <gtest/gtest.h>

namespace quiv {
namespace {

TEST(Strings, IntToStrNeverShowsASign) {
  EXPECT_EQ(IntToStr(0), "0");
  EXPECT_EQ(IntToStr(-5), "0");
  EXPECT_EQ(IntToStr(2147483647), "2147483647");
}

TEST(Strings, AddBackslash) {
  EXPECT_EQ(AddBackslash(" C:\\BBS "), "C:\\BBS\\");
  EXPECT_EQ(AddBackslash("C:"), "C:");
  EXPECT_EQ(AddBackslash(""), "");
  EXPECT_EQ(AddBackslash("C:\\BBS\\"), "C:\\BBS\\");
}

}  // namespace
}  // namespace quiv

namespace quiv {
namespace {

// Builds text from character codes, so a test can hold a NUL, which would end a C string, and
// codes above 127 without hex escapes.
std::string Bytes(std::initializer_list<int> codes) {
  std::string s;
  for (int c : codes) s += static_cast<char>(c);
  return s;
}

TEST(Strings, TextHelpersTable) {
  struct Row {
    const char* Name;
    std::string Got;
    std::string Want;
  };
  const std::string blanks = Bytes({0, 9, 32, 255});
  // The smallest int is written as -2147483647 - 1 because 2147483648 alone doesn't fit an int. A
  // path with only forward slashes gets a forward slash, and one that holds a backslash gets a
  // backslash. The codes above 127 are code page 437 letters: 129 becomes 154, while 160 has no
  // capital there and stays.
  const Row rows[] = {
      {"IntToStr largest", IntToStr(2147483647), "2147483647"},
      {"IntToStr smallest", IntToStr(-2147483647 - 1), "0"},
      {"IntToStr 10", IntToStr(10), "10"},
      {"Replicate 0", Replicate('x', 0), ""},
      {"Replicate 3", Replicate('x', 3), "xxx"},
      {"Replicate 255", Replicate('x', 255), std::string(255, 'x')},
      {"Replicate negative", Replicate('x', -1), ""},
      {"PadLeft fills", PadLeft("7", 2, '0'), "07"},
      {"PadLeft never cuts", PadLeft("123", 2, '0'), "123"},
      {"PadLeftSpaces", PadLeftSpaces("ab", 4), "  ab"},
      {"PadRight fills", PadRight("ab", 4, '.'), "ab.."},
      {"PadRight never cuts", PadRight("abcde", 4, '.'), "abcde"},
      {"PadRightSpaces empty", PadRightSpaces("", 3), "   "},
      {"TrimLeft only blanks", TrimLeft(blanks + blanks), ""},
      {"TrimLeft keeps the rest", TrimLeft(blanks + "a " + blanks), "a " + blanks},
      {"TrimRight", TrimRight(blanks + "a b" + blanks), blanks + "a b"},
      {"Trim", Trim(blanks + "a b" + blanks), "a b"},
      {"Trim empty", Trim(""), ""},
      {"AddBackslash host path", AddBackslash("/srv/bbs"), "/srv/bbs/"},
      {"AddBackslash mixed path", AddBackslash("/srv/bbs\\nodes"), "/srv/bbs\\nodes\\"},
      {"AddBackslash after slash", AddBackslash("/srv/bbs/"), "/srv/bbs/"},
      {"AddBackslash blanks only", AddBackslash("   "), ""},
      {"AddBackslash keeps a long path whole", AddBackslash("/" + std::string(300, 'd')),
       "/" + std::string(300, 'd') + "/"},
      {"UpCaseStr", UpCaseStr(Bytes({'a', 'z', 'A', '0', 129, 130, 132, 134, 135, 145, 148, 164, 160, 128})),
       Bytes({'A', 'Z', 'A', '0', 154, 144, 142, 143, 128, 146, 153, 165, 160, 128})},
      {"HexByte 10", HexByte(10), "0A"},
      {"HexByte 255", HexByte(255), "FF"},
      {"HexByte 0", HexByte(0), "00"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(row.Got, row.Want);
  }
}

TEST(Strings, CharacterHelpers) {
  EXPECT_EQ(LastChar(""), '\0');
  EXPECT_EQ(LastChar("abc"), 'c');
  // The counter is an int, since a byte would wrap to 0 after 255 and the loop would not end.
  for (int c = 0; c < 256; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(IsBlank(static_cast<char>(c)), c == 0 || c == 9 || c == 32 || c == 255);
    // Only the listed codes change case.
    const auto up = static_cast<unsigned char>(UpCaseStr(std::string(1, static_cast<char>(c)))[0]);
    const bool listed = (c >= 'a' && c <= 'z') || c == 129 || c == 130 || c == 132 || c == 134 ||
                        c == 135 || c == 145 || c == 148 || c == 164;
    EXPECT_EQ(up != c, listed);
  }
}

TEST(Strings, StrToIntReadsTheWholeText) {
  struct Row {
    const char* In;
    std::int32_t Want;
  };
  // Blanks around the number are dropped, then everything left must belong to it: "12ab" and "- 5"
  // give 0, not 12 or -5. Values outside 32 bits give 0 too, and $80000000 does not wrap to a
  // negative number. A result of 0 therefore doesn't tell a real zero from bad input.
  const Row rows[] = {
      {" 42 ", 42},        {"$1F", 31},          {"$1f", 31},        {"-7", -7},
      {"+7", 7},           {"12ab", 0},          {"", 0},            {"   ", 0},
      {"-", 0},            {"$", 0},             {"- 5", 0},         {"1 2", 0},
      {"2147483647", 2147483647},                {"2147483648", 0},  {"-2147483648", -2147483647 - 1},
      {"-2147483649", 0},  {"$7FFFFFFF", 2147483647},                {"$80000000", 0},
      {"99999999999999999999", 0},               {"\t12\t", 12},     {"0x10", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.In);
    EXPECT_EQ(StrToInt(row.In), row.Want);
  }
}

TEST(Strings, HexToByteKeepsTheLastTwoDigits) {
  struct Row {
    const char* In;
    int Want;
  };
  // Characters that aren't hex digits are passed over, and of the digits only the last two count:
  // "1-2" gives 0x12, "1FF" gives FF and "abc" gives BC.
  const Row rows[] = {{"1f", 31}, {"1FF", 255}, {"G7", 7}, {"", 0}, {"zz", 0}, {"1-2", 0x12}, {"abc", 0xBC}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.In);
    EXPECT_EQ(HexToByte(row.In), row.Want);
  }
}

}  // namespace
}  // namespace quiv
