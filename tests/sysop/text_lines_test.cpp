/*
 * Runs DosTextLines on small texts from a table and compares the lines it returns, so that each
 * rule on line ends, ^Z and empty input has a named row.
 */
#include "kit/sysop/text_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quiv {
namespace {

TEST(DosTextLines, LineEndsAndTheEndOfText) {
  using Lines = std::vector<std::string>;
  struct Row {
    const char* Name;
    std::string In;
    Lines Want;
  };
  // An input with a NUL gives its length, as a plain literal would stop there. "\x1A" and "c" are
  // separate because c would be read as another hex digit.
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
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(DosTextLines(row.In), row.Want);
  }
}

}  // namespace
}  // namespace quiv
