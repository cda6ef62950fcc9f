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
    {"ESC [ K end (BBS terminals)", "\x1B[K", "\0\x4F"s},
    {"ESC [ F end (xterm)", "\x1B[F", "\0\x4F"s},
    {"ESC O F end (xterm, application keys)", "\x1BOF", "\0\x4F"s},
    {"ESC [ 4 ~ end (vt)", "\x1B[4~", "\0\x4F"s},
    {"ESC [ 8 ~ end (rxvt)", "\x1B[8~", "\0\x4F"s},
    {"ESC O H home", "\x1BOH", "\0\x47"s},
    {"ESC O A up", "\x1BOA", "\0\x48"s},
    {"ESC [ 1 ~ home", "\x1B[1~", "\0\x47"s},
    {"ESC [ 7 ~ home (rxvt)", "\x1B[7~", "\0\x47"s},
    {"ESC [ 2 ~ insert", "\x1B[2~", "\0\x52"s},
    {"ESC [ 3 ~ delete", "\x1B[3~", "\0\x53"s},
    {"ESC [ 5 ~ page up", "\x1B[5~", "\0\x49"s},
    {"ESC [ 6 ~ page down", "\x1B[6~", "\0\x51"s},
    {"ESC [ other passes", "\x1B[Z", "\x1B[Z"},
    {"ESC [ lower a passes", "\x1B[a", "\x1B[a"},
    {"ESC [ ESC passes", "\x1B[\x1B", "\x1B[\x1B"},
    {"ESC [ digit of no key passes", "\x1B[9", "\x1B[9"},
    {"ESC [ 0 passes", "\x1B[0~", "\x1B[0~"},
    {"ESC [ digit then other passes", "\x1B[1x", "\x1B[1x"},
    {"ESC [ two digits pass", "\x1B[15~", "\x1B[15~"},
    {"ESC [ digit then ESC passes", "\x1B[4\x1B", "\x1B[4\x1B"},
    {"ESC O other passes", "\x1BOx", "\x1BOx"},
    {"ESC O ESC passes", "\x1BO\x1B", "\x1BO\x1B"},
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

// ESC O is Alt-O to some terminals, and the lead-in of xterm's application keys to others:
// a final byte within 100 ms of the O makes the key, none makes the two keys.
TEST(KeyDecoder, EscOIsPassedOnAfter100MsWithoutItsFinalByte) {
  KeyDecoder d;
  std::string out;
  d.Feed(0x1B, out);
  d.Elapsed(90, out);
  d.Feed('O', out);  // the time starts again at the O
  d.Elapsed(90, out);
  EXPECT_EQ(out, "");
  EXPECT_EQ(d.Current(), KeyDecoder::State::EscO);
  d.Elapsed(10, out);
  EXPECT_EQ(out, "\x1BO");
  EXPECT_FALSE(d.Pending());
  d.Feed('F', out);
  EXPECT_EQ(out, "\x1BOF");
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

TEST(KeyDecoder, ASequenceBegunWaitsWithoutTimeLimit) {
  struct Held {
    std::string_view Name;
    std::string Begun;
    KeyDecoder::State State;
    char Last;
    std::string Want;
  };
  const Held rows[] = {
      {"ESC [", "\x1B[", KeyDecoder::State::EscBracket, 'B', "\0\x50"s},
      {"ESC [ 4", "\x1B[4", KeyDecoder::State::EscNumber, '~', "\0\x4F"s},
  };
  for (const Held& row : rows) {
    SCOPED_TRACE(row.Name);
    KeyDecoder d;
    std::string out;
    for (const char c : row.Begun) d.Feed(static_cast<std::uint8_t>(c), out);
    for (int i = 0; i < 1000; ++i) {
      d.Elapsed(1000, out);
      d.NothingReady();
    }
    EXPECT_EQ(out, "");
    EXPECT_EQ(d.Current(), row.State);
    d.Feed(static_cast<std::uint8_t>(row.Last), out);
    EXPECT_EQ(out, row.Want);
  }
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

TEST(KeyDecoder, NoTranslationAddsMoreThanTheLongest) {
  for (int a = 0; a < 256; ++a) {
    for (const std::string& prefix : {""s, "\x1B"s, "\x1B["s, "\x1BO"s, "\x1B[4"s, "\0"s}) {
      KeyDecoder d;
      std::string out;
      for (char c : prefix) d.Feed(static_cast<std::uint8_t>(c), out);
      const std::size_t before = out.size();
      d.Feed(static_cast<std::uint8_t>(a), out);
      EXPECT_LE(out.size() - before, KeyDecoder::kLongestTranslation);
    }
  }
}

}  // namespace
}  // namespace quiv
