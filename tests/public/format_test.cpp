// The public formatter: codes only from the format text, arguments kept apart as data, widths
// and cuts in characters.
#include <quiv/format.h>
#include <quiv/record.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quiv {
namespace {

// Runs as "codes:<text>" and "data:<text>", in order.
std::vector<std::string> Runs(std::string_view format, std::vector<FormatArg> args) {
  std::vector<std::string> out;
  // The prefix shows which kind of run a text landed in. Joined text would look the same if an
  // argument's codes had slipped into a codes run.
  for (const FormatPiece& p : FormatPieces(format, args)) out.push_back((p.Codes ? "codes:" : "data:") + p.Text);
  return out;
}

TEST(FormatPieces, ArgumentsAreDataAndTheFormatHoldsTheCodes) {
  struct Row {
    std::string_view Name;
    std::string_view Format;
    std::vector<FormatArg> Args;
    std::vector<std::string> Want;
  };
  // In the first row the precision cuts the argument to 15 characters, so its final X is gone, and
  // its code-like text stays data. Neighbouring runs of one kind are joined, as in xtrue200. An
  // unreadable field takes no argument: after {:q} the next field still gets x. A width is a
  // minimum, so {:04} leaves the 20 characters of the lowest number whole.
  const Row rows[] = {
      {"a caller's codes stay in their run", "`F11:{:<15.15} `F7:{}", {"Evil`G1,1:`F12:X", "hi"},
       {"codes:`F11:", "data:Evil`G1,1:`F12:", "codes: `F7:", "data:hi"}},
      {"width counts the argument's characters", "[{:<6}]", {"ab"}, {"codes:[", "data:ab    ", "codes:]"}},
      {"right, centred, fill", "{:>4}|{:^5}|{:*<3}", {"a", "b", "c"},
       {"data:   a", "codes:|", "data:  b  ", "codes:|", "data:c**"}},
      {"numbers right by default, zero pad", "{:3}:{:02}:{:x}:{:X}", {7, 5, 255, 255},
       {"data:  7", "codes::", "data:05", "codes::", "data:ff", "codes::", "data:FF"}},
      {"negative and the lowest", "{} {:04}", {-12, static_cast<long long>(INT64_MIN)},
       {"data:-12", "codes: ", "data:-9223372036854775808"}},
      {"char, bool, byte as a number", "{}{}{}", {'x', true, static_cast<unsigned char>(200)},
       {"data:xtrue200"}},
      {"braces doubled are braces", "{{{}}}", {"v"}, {"codes:{", "data:v", "codes:}"}},
      {"an empty argument leaves no run", "a{}b", {""}, {"codes:ab"}},
      {"an unreadable field stands as written", "{:q}|{}", {"x", "y"}, {"codes:{:q}|", "data:x"}},
      {"missing arguments: the field stands", "{} {}", {"x"}, {"data:x", "codes: {}"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(Runs(row.Format, row.Args), row.Want);
  }
}

// The counts are checked by static_assert, so CountFields must stay usable in a constant
// expression. It gives -1 for a format it does not take, which keeps that apart from a format with
// no fields. Doubled braces do not count, so "{{}} {}" has one field.
TEST(FormatPieces, FieldsAreCountedWhenTheDoorIsCompiled) {
  static_assert(detail::CountFields("`F14:{} has {:>3} minutes") == 2);
  static_assert(detail::CountFields("{{}} {}") == 1);
  static_assert(detail::CountFields("{0}") == -1);  // numbered fields are not taken
  static_assert(detail::CountFields("a } b") == -1);
  static_assert(detail::CountFields("{:<5") == -1);
  EXPECT_EQ(Format("{:02}-{:02}-{:02}", 3, 5, 95), "03-05-95");
}

TEST(PString, SetKeepsTheBytesPastItsLengthAndCuts) {
  PString<8> date;
  // The nine bytes get different values, 3, 10, 17 and so on up to 59, so a byte that Set touches
  // past its text shows in the comparison.
  for (std::size_t i = 0; i < date.Bytes.size(); ++i) date.Bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
  date.Set("ab");
  // Byte 0 is the length and the text follows it. Bytes 3 to 8 still hold the pattern, 24 to 59.
  const std::array<std::uint8_t, 9> want{2, 'a', 'b', 3 * 7 + 3, 4 * 7 + 3, 5 * 7 + 3, 6 * 7 + 3, 7 * 7 + 3, 8 * 7 + 3};
  EXPECT_EQ(date.Bytes, want);
  EXPECT_EQ(date.Get(), "ab");
  // Ten characters go into a field of eight, so the last two are dropped and the length becomes 8.
  date.Set("0123456789");
  EXPECT_EQ(date.Get(), "01234567");
  date.Bytes[0] = 200;  // a length past the field reads as the field
  EXPECT_EQ(date.Get(), "01234567");
}

TEST(LittleEndian, BytesLowestFirst) {
  DWord d;
  d.Set(0x11223344);
  EXPECT_EQ(d.Bytes, (std::array<std::uint8_t, 4>{0x44, 0x33, 0x22, 0x11}));
  EXPECT_EQ(d.Get(), 0x11223344u);
  Word w;
  // 0x1FFFF needs 17 bits, and Word keeps the low 16 of them.
  w.Set(0x1FFFF);
  EXPECT_EQ(w.Get(), 0xFFFFu);
}

}  // namespace
}  // namespace quiv
