/*
 * Runs text containing backtick codes through the filter with a recording sink and checks three
 * results together: the text that comes out, the actions the sink logged, and the attribute left
 * behind. The table gives every code a fresh state, while the later tests keep one state across
 * several writes, because an unfinished code waits in the filter's CodeBuffer for the next write.
 * The last test calls RunBacktickCodes directly, which works on one whole string and must not
 * touch that buffer.
 */
#include "kit/text/backtick_stage.h"

#include <gtest/gtest.h>

#include "recording_sink.h"

namespace quiv {
namespace {

using testing::Filter;
using testing::FilterParts;
using testing::RecordingSink;

// One code and its effects. Log holds the sink's actions in order, so an empty Log asserts that
// nothing was carried out.
struct Row {
  std::string_view Name;
  std::string_view In;
  bool Colour;  // ANSI caller
  std::string_view Out;
  std::vector<std::string> Log;
  // A row that leaves this out therefore asserts that the code did not change the attribute.
  std::uint8_t Attr = 0x1F;  // CurrentAttr afterwards; it starts at 1Fh
};

// Relative moves count from column 10, row 5: "`G+2,-1:" gives 12,4, and -20 columns is raised to
// 1. `A keeps the low bits of its number: 65551 is 65536 + 15, so 0Fh remains. In the overlong row
// "`A12345678" is held and the colon drops the 8; 1234567 is 12D687h, whose low byte is 87h.
const Row kRows[] = {
    {"doubled backtick is one", "a``b", false, "a`b", {}},
    {"backtick and a non-letter", "`Q", false, "`Q", {}},
    {"backtick and colon", "`:", false, "`:", {}},
    {"backtick and digit", "`5x", false, "`5x", {}},
    {"lower-case letter", "`a7:", true, "", {"send-attr"}, 0x07},
    {"upper-case letter", "`A7:", true, "", {"send-attr"}, 0x07},
    {"plain caller keeps the local colour", "`A14:", false, "", {"send-attr"}, 0x1F},
    {"no number is attribute 0", "`A:", true, "", {"send-attr"}, 0x00},
    {"minus one is 255", "`A-1:", true, "", {"send-attr"}, 0xFF},
    {"low 16 then low 8 bits", "`A65551:", true, "", {"send-attr"}, 0x0F},
    {"plus is part of the number", "`A+3:", true, "", {"send-attr"}, 0x03},
    {"background", "`B4:", false, "", {"background 4"}},
    {"foreground for a plain caller", "`F14:", false, "", {"colour 14"}},
    {"blinking foreground", "`f30:", true, "", {"colour 30"}},
    {"repeat", "`D65,3:", false, "", {"repeat 65x3"}},
    {"repeat with empty halves", "`D,:", false, "", {"repeat 0x0"}},
    {"repeat without comma does nothing", "`D65:", false, "", {}},
    {"clear to end of line ignores params", "`E12:", false, "", {"eol"}},
    {"high", "`H:", false, "", {"high"}},
    {"low", "`l:", false, "", {"low"}},
    {"clear screen", "`S:", false, "", {"cls"}},
    {"centre does nothing here", "`C:Hi", false, "Hi", {}},
    {"goto absolute", "`G10,5:", false, "", {"goto 10,5"}},
    {"goto relative both", "`G+2,-1:", false, "", {"goto 12,4"}},
    {"goto relative below 1", "`G-20,+0:", false, "", {"goto 1,5"}},
    {"goto zero raised to 1", "`G0,0:", false, "", {"goto 1,1"}},
    {"goto without comma does nothing", "`G7:", false, "", {}},
    {"goto splits at the first comma", "`G3,4,5:", false, "", {"goto 3,1"}},
    {"column relative", "`X+3:", false, "", {"goto 13,5"}},
    {"column relative below 1", "`X-30:", false, "", {"goto 1,5"}},
    {"column absolute", "`x20:", false, "", {"goto 20,5"}},
    {"column absolute zero is passed on", "`X0:", false, "", {"goto 0,5"}},
    {"row relative", "`Y+2:", false, "", {"goto 10,7"}},
    {"row absolute", "`Y3:", false, "", {"goto 10,3"}},
    {"backtick inside a code ends it as text", "`A1`A2:", true, "`A1`A2:", {}},
    {"a letter inside a code ends it as text", "`AB", false, "`AB", {}},
    {"other character ends a code as text", "`A1x", false, "`A1x", {}},
    {"control character after backtick skips macros", "`\x06" "A", false, "`\x06" "A", {}},
    // 10 characters are held; the colon then drops the last one held, a digit.
    {"overlong code", "`A123456789012:", true, "", {"send-attr"}, 0x87},
    {"two codes in a row", "`F1:`B2:x", false, "x", {"colour 1", "background 2"}},
};

TEST(BacktickStage, Codes) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.Name);
    FilterParts s;
    s.Attr = 0x1F;
    s.Mode.Terminal.Ansi = row.Colour;
    RecordingSink sink;
    EXPECT_EQ(Filter(s, sink, row.In), row.Out);
    EXPECT_EQ(sink.Log, row.Log);
    EXPECT_EQ(s.Attr, row.Attr);
    // Finished and broken codes alike must leave nothing held, or the next write would be taken as
    // their continuation.
    EXPECT_EQ(s.Filter.CodeBuffer, "");
  }
}

// The first write ends inside the code, so "`A1" is held back and only "ab" comes out. The second
// write adds the 5 and the colon, which makes the number 15 and not 1 or 5.
TEST(BacktickStage, CodeSplitAcrossWritesCompletes) {
  FilterParts s;
  s.Mode.Terminal.Avatar = true;
  RecordingSink sink;
  EXPECT_EQ(Filter(s, sink, "ab`A1"), "ab");
  EXPECT_EQ(s.Filter.CodeBuffer, "`A1");
  EXPECT_EQ(Filter(s, sink, "5:c"), "c");
  EXPECT_EQ(s.Attr, 15);
  EXPECT_EQ(sink.Log, std::vector<std::string>{"send-attr"});
}

// "!" cannot continue a `G code, so the held "`G1" comes out in front of it and no character is
// lost.
TEST(BacktickStage, OpenCodeBrokenByNextWriteComesOutWhole) {
  FilterParts s;
  RecordingSink sink;
  EXPECT_EQ(Filter(s, sink, "`G1"), "");
  EXPECT_EQ(Filter(s, sink, "!"), "`G1!");
  EXPECT_TRUE(sink.Log.empty());
}

// Switched off, a doubled backtick is not reduced to one either.
TEST(BacktickStage, SwitchedOffBackticksAreText) {
  FilterParts s;
  s.Filter.BacktickCodesOn = false;
  RecordingSink sink;
  EXPECT_EQ(Filter(s, sink, "`A7:``"), "`A7:``");
  EXPECT_TRUE(sink.Log.empty());
}

TEST(BacktickStage, RunBacktickCodesCarriesOutAndLeavesTheRest) {
  FilterParts s;
  s.Mode.Terminal.Ansi = true;
  s.Filter.CodeBuffer = "`F";  // an open code of the surrounding write is left alone
  RecordingSink sink;
  // The unfinished "`G1" at the end of the string comes back as text at once instead of being
  // held, since there is no next write to complete it.
  EXPECT_EQ(RunBacktickCodes(s.Filter, s.Mode, s.Attr, s.Mirror, "YN= `A14:Continue `G1", sink), "YN= Continue `G1");
  EXPECT_EQ(s.Attr, 14);
  EXPECT_EQ(s.Filter.CodeBuffer, "`F");
}

}  // namespace
}  // namespace quiv
