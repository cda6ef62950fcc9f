/*
 * Runs a table of small DOS texts through DosTextLines as one string and again through a
 * DosTextReader fed in pieces, and wants the same lines both times. A line end or byte-order mark
 * that falls across two Feed calls must therefore read as if it had come whole. A second test
 * gives the reader a small limit and looks at what is kept, counted and flagged as cut.
 */
#include "kit/util/dos_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "feed_every_split.h"

namespace quiv {
namespace {

using Lines = std::vector<std::string>;

TEST(DosTextLines, LineEndsTheEndOfTextAndTheByteOrderMark) {
  struct Row {
    const char* Name;
    std::string In;
    Lines Want;
  };
  // Some literals are split after a hex escape because the escape takes in all the hex digits that
  // follow: "\x1A" "c" is two characters, "\x1Ac" would be one escape. The NUL row gives its
  // length, 4, because a plain C string would end at the first byte.
  const Row rows[] = {
      {"CR LF", "one\r\ntwo\r\n", {"one", "two"}},
      {"last line without an end", "one\r\ntwo", {"one", "two"}},
      {"lone LF and lone CR", "a\nb\rc", {"a", "b", "c"}},
      {"LF CR is two ends", "a\n\rb", {"a", "", "b"}},
      {"empty lines count", "\r\n\r\nx\r\n", {"", "", "x"}},
      {"^Z ends the text", "a\r\nb\x1A" "c\r\n", {"a", "b"}},
      {"^Z at once", "\x1A" "a", {}},
      {"empty file", "", {}},
      {"NUL and high bytes are text", std::string("\x00\xFF\r\n", 4), {std::string("\x00\xFF", 2)}},
      {"^A stays in the line", "wait\x01\r\n", {"wait\x01"}},
      {"byte-order mark skipped", "\xEF\xBB\xBF" "2\r\n5\r\n", {"2", "5"}},
      {"a mark alone is no line", "\xEF\xBB\xBF", {}},
      {"a mark before an empty line", "\xEF\xBB\xBF\r\nx", {"", "x"}},
      {"only at the very start", "a\r\n\xEF\xBB\xBF" "b", {"a", "\xEF\xBB\xBF" "b"}},
      {"half a mark is text", "\xEF\xBB" "x\r\n", {"\xEF\xBB" "x"}},
      {"a second mark is text", "\xEF\xBB\xBF\xEF\xBB\xBF" "x", {"\xEF\xBB\xBF" "x"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(DosTextLines(row.In), row.Want);
    EXPECT_EQ(testing::FeedEverySplit(row.In,
                                      [](const testing::Pieces& pieces) {
                                        // A new reader for each way of splitting, because it
                                        // carries its state from one piece to the next.
                                        DosTextReader reader;
                                        for (std::string_view piece : pieces) reader.Feed(piece);
                                        return reader.Lines();
                                      }),
              row.Want);
  }
}

TEST(DosTextReader, ALineLongerThanItsKeepIsCutAndMarked) {
  DosTextReader reader(4);
  // The byte-order mark takes none of the 4 kept characters: abcdef is kept as abcd, abcd just
  // fits and is not cut, and xyz12345 is kept as xyz1.
  reader.Feed(std::string_view("\xEF\xBB\xBF" "abcdef\r\nabcd\r\nxyz12345"));
  ASSERT_EQ(reader.Count(), 3u);
  // The third line has no end yet, so it is in Count but not in Complete.
  EXPECT_EQ(reader.Complete(), 2u);
  EXPECT_EQ(reader.Lines(), (Lines{"abcd", "abcd", "xyz1"}));
  EXPECT_TRUE(reader.Cut(1));
  EXPECT_FALSE(reader.Cut(2));
  EXPECT_TRUE(reader.Cut(3));  // the started last line too
  // Line numbers start at 1, and one past the last gives false and an empty text.
  EXPECT_FALSE(reader.Cut(4));
  EXPECT_EQ(reader.Line(4), "");
}

}  // namespace
}  // namespace quiv
