/*
 * Checks the .RAL format from both sides: EncodeRalFile builds files in memory, and ResolvePrompt
 * reads single prompts back out of them. A file is a two-byte count, low byte first, then a
 * two-byte position for each prompt, then the records, each an attribute byte followed by text. No
 * length is stored, so a record ends where the next one starts and the last ends with the file.
 * Damaged files are written out byte by byte, because the encoder would not produce them.
 */
#include "kit/res/ral_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quiv {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A refused encoding fails the test but still returns an empty file, so the caller can go on
// without touching a missing value.
Bytes Encode(const std::vector<RalEntry>& prompts) {
  auto bytes = EncodeRalFile(prompts);
  EXPECT_TRUE(bytes.has_value());
  return bytes.value_or(Bytes{});
}

// Takes the count from the file first, as ResolvePrompt needs it. A count that cannot be read
// becomes 0, which puts every prompt beyond the count and so on its built-in text.
std::string Resolve(const Bytes& file, std::uint16_t n, bool colours = true) {
  RalBytes source(file);
  const auto count = ReadRalPromptCount(source);
  return ResolvePrompt(&source, count.value_or(0), n, colours);
}

// Kept apart from the literals because a hex escape takes in all hex digits after it: "\xFFcd"
// would be read as one escape, not as FFh and "cd".
std::string Ff() { return std::string(1, '\xFF'); }

TEST(RalStoredPosition, RoundTripsEveryExpressibleOffset) {
  // Offsets 0 to 65280 are 65281 values out of the 65536 that two bytes can hold, so 255 stored
  // values stay unused and 65281 is the first offset refused.
  for (std::uint32_t offset = 0; offset <= 65280; ++offset) {
    const auto stored = RalStoredPosition(offset);
    ASSERT_TRUE(stored.has_value()) << offset;
    ASSERT_EQ(RalRecordOffset(*stored), offset);
  }
  EXPECT_FALSE(RalStoredPosition(65281).has_value());
}

TEST(EncodeRalFile, WritesCountPositionsAndRecordsByteForByte) {
  // The header is 2 + 3 * 2 = 8 bytes. "Hi" takes 3 with its attribute, so the next record is at
  // 11; the empty text takes just its attribute, so the last is at 12.
  const Bytes file = Encode({{14, "Hi"}, {0, ""}, {7, "Yo"}});
  // Header of 8 bytes: records at 8, 11, 12.
  const Bytes want = {3, 0, 8, 0, 11, 0, 12, 0, 14, 'H', 'i', 0, 7, 'Y', 'o'};
  EXPECT_EQ(file, want);
}

TEST(EncodeRalFile, StoresPositionsPastTheSkippedCounts) {
  // 200 prompts of 3 bytes push records over offset 255: the stored value must skip.
  std::vector<RalEntry> prompts(200, RalEntry{1, "ab"});
  // The header alone is 2 + 200 * 2 = 402 bytes, so even the first record lies past 255, and the
  // last starts at 402 + 199 * 3 = 999.
  const Bytes file = Encode(prompts);
  for (std::uint16_t n = 1; n <= 200; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(Resolve(file, n, false), "ab");
  }
}

TEST(EncodeRalFile, RefusesRecordsBeyondTheLastStorableOffset) {
  // The second record would start at 6 + 65301 = 65307, above the limit of 65280.
  std::vector<RalEntry> prompts(2, RalEntry{0, std::string(65300, 'x')});
  EXPECT_FALSE(EncodeRalFile(prompts).has_value());
}

TEST(ResolvePrompt, ColoursFillerAndFallBacks) {
  const std::string long300(300, 'L');
  const Bytes file = Encode({
      {0, "plain"},                               // 1
      {14, "Hello"},                              // 2
      {14, "YN= More [Y/n/=]" + Ff()},            // 3: answer keys first
      {14, "NoSpace" + Ff()},                     // 4: marker, no space
      {0, std::string("\0\xFF\0", 3)},            // 5: only filler, attribute 0
      {9, std::string("\xFF\0", 2)},              // 6: only filler, attribute set
      {3, "ab" + Ff() + "cd"},                    // 7: marker in the middle stays
      {0, "Tail\0\0" + Ff()},                     // 8: filler dropped
      {0, long300},                               // 9: longer than a string holds
      {12, "last runs to the end of the file"},   // 10
  });
  struct Row {
    const char* Name;
    std::uint16_t N;
    bool Colours;
    std::string Want;
  };
  // A marker at the end of the text puts the colour code behind the first space, so the answer
  // keys stay in front: "YN= More" becomes "YN= `A14:More". Whether a prompt counts as empty is
  // decided after the code is added, which is why prompt 6 gives "`A9:" with colours and falls
  // back without them.
  const Row rows[] = {
      {"no attribute", 1, true, "plain"},
      {"attribute in front", 2, true, "`A14:Hello"},
      {"colours off", 2, false, "Hello"},
      {"answer keys stay in front", 3, true, "YN= `A14:More [Y/n/=]"},
      {"answer keys, colours off", 3, false, "YN= More [Y/n/=]"},
      {"marker without space", 4, true, "`A14:NoSpace"},
      {"only filler, attribute 0: built-in (prompt 5 has none)", 5, true, ""},
      {"only filler with attribute: the colour alone", 6, true, "`A9:"},
      {"only filler with attribute, colours off: built-in", 6, false, ""},
      {"inner FFh kept, no space: code in front", 7, true, "`A3:ab\xFF" "cd"},
      {"trailing 00h and FFh dropped", 8, true, "Tail"},
      {"long text cut to 255", 9, true, std::string(255, 'L')},
      {"last prompt", 10, true, "`A12:last runs to the end of the file"},
      {"prompt 0 is never read", 0, true, ""},
      {"beyond the count: built-in", 11, true, ""},
      {"beyond the count: built-in text", 68, true, "YN= Continue? [Yes/no/=]"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(Resolve(file, row.N, row.Colours), row.Want);
  }
}

TEST(ResolvePrompt, EmptyFileTextTakesTheBuiltInText) {
  // 117 entries bring prompt 117 inside the count, so its built-in text comes from the empty entry
  // and not from a number out of range.
  std::vector<RalEntry> prompts(117, RalEntry{0, "x"});
  prompts[0] = {0, ""};
  prompts[116] = {0, std::string("\0", 1)};
  const Bytes file = Encode(prompts);
  EXPECT_EQ(Resolve(file, 1), "Y Yes");
  EXPECT_EQ(Resolve(file, 117), "ON ");
  EXPECT_EQ(Resolve(file, 2), "x");
}

TEST(ResolvePrompt, ColourCodeNeverPushesPastTheStringLimit) {
  const Bytes file = Encode({{200, std::string(260, 'z')}});
  const std::string got = Resolve(file, 1);
  // The code "`A200:" takes 6 characters, which leaves 255 - 6 = 249 for the text.
  EXPECT_EQ(got, "`A200:" + std::string(249, 'z'));
}

TEST(ResolvePrompt, NoFileGivesBuiltInTexts) {
  EXPECT_EQ(ResolvePrompt(nullptr, 0, 1, true), "Y Yes");
  EXPECT_EQ(ResolvePrompt(nullptr, 0, 72, true), "");
  EXPECT_EQ(ResolvePrompt(nullptr, 0, 395, true), "Dec");
}

TEST(ResolvePrompt, DamagedFilesGiveEmptyOrBuiltInNeverAReadOutside) {
  struct Row {
    const char* Name;
    Bytes File;
    std::uint16_t N;
    std::string Want;
  };
  // Two outcomes are kept apart. A read outside the file gives an empty text, while a prompt with
  // no text, or beyond the count, takes the built-in one. With {2, 0, 6, 0, 0x40, 0, 0, 'A'},
  // prompt 1 starts at 6 but ends at 64 in a file of 8 bytes, so it is empty.
  const Row rows[] = {
      {"empty file", {}, 1, "Y Yes"},
      {"count only, table missing: read fails", {5, 0}, 1, ""},
      {"count claims more than the table holds", {200, 0, 6, 0, 1, 'A'}, 2, ""},
      {"record offset past the end", {2, 0, 6, 0, 0x40, 0, 0, 'A'}, 1, ""},
      {"offsets backwards: no text, built-in", {2, 0, 8, 0, 6, 0, 0, 'A', 0, 'B'}, 1, "Y Yes"},
      {"equal offsets: no text", {2, 0, 6, 0, 6, 0, 0, 'B'}, 1, "Y Yes"},
      {"last prompt starts past the end", {1, 0, 0xFF, 0xFF, 0}, 1, ""},
      {"last prompt at the very end: attribute read fails", {1, 0, 4, 0}, 1, ""},
      {"garbage colour and text", {1, 0, 4, 0, 0xEE, 'Q'}, 1, "`A238:Q"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(Resolve(row.File, row.N), row.Want);
  }
}

}  // namespace
}  // namespace quiv
