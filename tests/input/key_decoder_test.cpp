#include "kit/input/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace quiv {
namespace {

using namespace std::string_literals;

// Feeds the bytes with the given gaps between them: between two bytes, `polls` empty polls
// and `ms` milliseconds without a byte. The held state is then left as it is.
std::string Decode(std::string_view in, const std::vector<std::size_t>& cuts, int polls, unsigned ms) {
  KeyDecoder d;
  std::string out;
  std::size_t next = 0;
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (next < cuts.size() && cuts[next] == i) {
      ++next;
      for (int p = 0; p < polls; ++p) d.NothingReady();
      d.Elapsed(ms, out);
    }
    d.Feed(static_cast<std::uint8_t>(in[i]), out);
  }
  return out;
}

struct Row {
  std::string_view Name;
  std::string In;
  std::string Want;
};

const Row kTable[] = {
    {"0 then scan code", "\0\x3B"s, "\0\x3B"s},
    {"0 then 0", "\0\0"s, "\0\0"s},
    {"0 then ESC", "\0\x1B"s, "\0\x1B"s},
    {"ESC then other byte", "\x1Bx", "\x1Bx"},
    {"ESC ESC passes both", "\x1B\x1B", "\x1B\x1B"},
    {"ESC [ A up", "\x1B[A", "\0\x48"s},
    {"ESC [ B down", "\x1B[B", "\0\x50"s},
    {"ESC [ C right", "\x1B[C", "\0\x4D"s},
    {"ESC [ D left", "\x1B[D", "\0\x4B"s},
    {"ESC [ H home", "\x1B[H", "\0\x47"s},
    {"ESC [ K end", "\x1B[K", "\0\x4F"s},
    {"ESC [ other passes", "\x1B[Z", "\x1B[Z"},
    {"ESC [ lower a passes", "\x1B[a", "\x1B[a"},
    {"ESC [ ESC passes", "\x1B[\x1B", "\x1B[\x1B"},
    {"ESC [ digit passes", "\x1B[1", "\x1B[1"},
    {"^A word left", "\x01", "\0\x73"s},
    {"^C page down", "\x03", "\0\x51"s},
    {"^F word right", "\x06", "\0\x74"s},
    {"^G delete", "\x07", "\0\x53"s},
    {"^R page up", "\x12", "\0\x49"s},
    {"^V insert", "\x16", "\0\x52"s},
    {"DEL delete", "\x7F", "\0\x53"s},
    {"plain letter", "a", "a"},
    {"CR", "\r", "\r"},
    {"backspace", "\x08", "\x08"},
    {"high byte", "\xB3", "\xB3"},
    {"other control", "\x02\x04\x05", "\x02\x04\x05"},
    {"[ alone", "[A", "[A"},
    {"sequence then text", "\x1B[Ax\x1B[Dy", "\0\x48x\0\x4By"s},
};

TEST(KeyDecoder, TranslationTableWholeAndSplitAtEveryByte) {
  for (const Row& row : kTable) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(Decode(row.In, {}, 0, 0), row.Want);
    // Split at every boundary, with gaps just short of the limits: 99 ms, 254 empty polls.
    for (std::size_t cut = 1; cut < row.In.size(); ++cut) {
      SCOPED_TRACE("cut at " + std::to_string(cut));
      EXPECT_EQ(Decode(row.In, {cut}, KeyDecoder::kZeroPolls - 1, KeyDecoder::kLoneEscMs - 1), row.Want);
    }
    std::vector<std::size_t> every;
    for (std::size_t cut = 1; cut < row.In.size(); ++cut) every.push_back(cut);
    // Time passed in small steps counts up across the gaps; keep the sum below the limit.
    EXPECT_EQ(Decode(row.In, every, 3, 10), row.Want);
  }
}

TEST(KeyDecoder, LoneEscIsPassedOnAfter100Ms) {
  KeyDecoder d;
  std::string out;
  d.Feed(0x1B, out);
  d.Elapsed(99, out);
  EXPECT_EQ(out, "");
  EXPECT_EQ(d.Current(), KeyDecoder::State::Esc);
  d.Elapsed(1, out);
  EXPECT_EQ(out, "\x1B");
  EXPECT_FALSE(d.Pending());
  // The next byte starts afresh: "[" is a key of its own now.
  d.Feed('[', out);
  d.Feed('A', out);
  EXPECT_EQ(out, "\x1B[A");
}

TEST(KeyDecoder, TimeCountsInStepsAndRestartsWithEachEsc) {
  KeyDecoder d;
  std::string out;
  d.Feed(0x1B, out);
  for (int i = 0; i < 9; ++i) d.Elapsed(10, out);
  d.Feed('x', out);  // 90 ms: still in time
  EXPECT_EQ(out, "\x1Bx");
  d.Feed(0x1B, out);
  d.Elapsed(55, out);
  EXPECT_EQ(out, "\x1Bx");
  d.Elapsed(55, out);
  EXPECT_EQ(out, "\x1Bx\x1B");
  // A huge gap does not overflow into a second ESC.
  d.Feed(0x1B, out);
  d.Elapsed(~0u, out);
  d.Elapsed(~0u, out);
  EXPECT_EQ(out, "\x1Bx\x1B\x1B");
}

TEST(KeyDecoder, EscBracketWaitsWithoutTimeLimit) {
  KeyDecoder d;
  std::string out;
  d.Feed(0x1B, out);
  d.Feed('[', out);
  for (int i = 0; i < 1000; ++i) {
    d.Elapsed(1000, out);
    d.NothingReady();
  }
  EXPECT_EQ(out, "");
  EXPECT_EQ(d.Current(), KeyDecoder::State::EscBracket);
  d.Feed('B', out);
  EXPECT_EQ(out, "\0\x50"s);
}

TEST(KeyDecoder, ZeroIsDroppedAfter255EmptyPolls) {
  KeyDecoder d;
  std::string out;
  d.Feed(0, out);
  for (int i = 0; i < KeyDecoder::kZeroPolls - 1; ++i) d.NothingReady();
  EXPECT_EQ(d.Current(), KeyDecoder::State::Zero);
  d.Elapsed(1000, out);  // time alone does not drop it
  EXPECT_EQ(d.Current(), KeyDecoder::State::Zero);
  d.NothingReady();
  EXPECT_FALSE(d.Pending());
  d.Feed('x', out);
  EXPECT_EQ(out, "x");
}

TEST(KeyDecoder, EmptyPollsDoNotTouchAHeldEsc) {
  KeyDecoder d;
  std::string out;
  d.Feed(0x1B, out);
  for (int i = 0; i < 1000; ++i) d.NothingReady();
  d.Feed('[', out);
  d.Feed('C', out);
  EXPECT_EQ(out, "\0\x4D"s);
}

TEST(KeyDecoder, NoTranslationAddsMoreThanThreeBytes) {
  for (int a = 0; a < 256; ++a) {
    for (const std::string& prefix : {""s, "\x1B"s, "\x1B["s, "\0"s}) {
      KeyDecoder d;
      std::string out;
      for (char c : prefix) d.Feed(static_cast<std::uint8_t>(c), out);
      const std::size_t before = out.size();
      d.Feed(static_cast<std::uint8_t>(a), out);
      EXPECT_LE(out.size() - before, 3u);
    }
  }
}

}  // namespace
}  // namespace quiv
