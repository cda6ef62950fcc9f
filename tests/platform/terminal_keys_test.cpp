/*
 * Feeds raw terminal input to a key decoder and compares the PC keys that come out, written as
 * short names, with one table of cases. Decode sends a case as a single read, while FeedEverySplit
 * hands the same DecodeReads the case cut into pieces, so both tests must reach the same wanted
 * list. DecodeReads ends by letting the timeout pass, which is why a case may stop in the middle
 * of a sequence. The last two tests drive the decoder by hand, because they are about the clock
 * itself.
 */
#include "platform/terminal_keys.h"

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "feed_every_split.h"

namespace quiv::platform {
namespace {

// Keys as short strings: "a" for an ordinary printable key, "^H" style for control
// bytes, "0:3B" for extended keys, "x80" for upper-half bytes.
std::string Name(const PcKey& k) {
  // Scan goes into the name just when Char is zero. For other keys it is left out, so the table
  // does not check their scan codes.
  char buf[16];
  if (k.Char == 0) {
    std::snprintf(buf, sizeof buf, "0:%02X", k.Scan);
  } else if (k.Char < 0x20) {
    // Adding 0x40 gives the letter of the control byte: 0x0D becomes ^M and 0x1B becomes ^[.
    std::snprintf(buf, sizeof buf, "^%c", k.Char + 0x40);
  } else if (k.Char >= 0x80) {
    std::snprintf(buf, sizeof buf, "x%02X", k.Char);
  } else {
    buf[0] = static_cast<char>(k.Char);
    buf[1] = 0;
  }
  return buf;
}

// Takes keys until Next gives an empty optional. That means no key is ready now, not that the
// decoder holds no bytes.
std::vector<std::string> Drain(TerminalKeyDecoder& d) {
  std::vector<std::string> out;
  while (auto k = d.Next()) out.push_back(Name(*k));
  return out;
}

// Feeds each piece as one read, the keys taken after each, then lets 50 ms pass. Between
// reads a pause well inside the ESC timeout changes nothing: 10 ms between two reads, 1 ms
// between the reads of one byte each (so that all of them stay inside it too).
std::vector<std::string> DecodeReads(const testing::Pieces& reads) {
  TerminalKeyDecoder d;
  std::vector<std::string> out;
  for (std::size_t r = 0; r < reads.size(); ++r) {
    if (r > 0) {
      d.Elapsed(reads.size() > 2 ? 1 : 10);
      // Keys are taken before the next piece goes in, so a sequence given up too early at a cut
      // shows as extra keys in the list.
      for (auto& k : Drain(d)) out.push_back(k);
    }
    // The cast keeps a byte such as 0xC3 at 195 where plain char is signed.
    for (char c : reads[r]) d.Feed(static_cast<std::uint8_t>(c));
  }
  // Only the clock settles a lone ESC or a cut sequence. Without this step the "lone ESC" case
  // would give no key at all.
  d.Elapsed(TerminalKeyDecoder::kEscTimeoutMs);
  for (auto& k : Drain(d)) out.push_back(k);
  return out;
}
std::vector<std::string> Decode(std::string_view in) { return DecodeReads({in}); }

struct Row {
  const char* Name;
  std::string In;
  std::vector<std::string> Want;
};

// A literal is split where a digit follows an escape, as in "alt digits", since \x1B1 would be
// read as one longer escape. In the modifier cases 2 goes with shift, 3 with alt and 5 with ctrl,
// so ESC [1;5D gives 0:73, ctrl left.
const Row kRows[] = {
    {"plain text", "ab", {"a", "b"}},
    {"enter and backspace", "\r\x7F\x08", {"^M", "^H", "^H"}},
    {"cursor keys CSI", "\x1B[A\x1B[B\x1B[C\x1B[D", {"0:48", "0:50", "0:4D", "0:4B"}},
    {"cursor keys SS3", "\x1BOA\x1BOD", {"0:48", "0:4B"}},
    {"home end",
     "\x1B[H\x1B[F\x1B[1~\x1B[4~\x1BOH\x1B[7~\x1B[8~",
     {"0:47", "0:4F", "0:47", "0:4F", "0:47", "0:47", "0:4F"}},
    {"ins del pgup pgdn", "\x1B[2~\x1B[3~\x1B[5~\x1B[6~", {"0:52", "0:53", "0:49", "0:51"}},
    {"F1-F4 SS3", "\x1BOP\x1BOQ\x1BOR\x1BOS", {"0:3B", "0:3C", "0:3D", "0:3E"}},
    {"F1-F5 tilde", "\x1B[11~\x1B[12~\x1B[13~\x1B[14~\x1B[15~", {"0:3B", "0:3C", "0:3D", "0:3E", "0:3F"}},
    {"F6-F10", "\x1B[17~\x1B[18~\x1B[19~\x1B[20~\x1B[21~", {"0:40", "0:41", "0:42", "0:43", "0:44"}},
    {"linux console F1-F5", "\x1B[[A\x1B[[E", {"0:3B", "0:3F"}},
    {"alt F1 and alt F10", "\x1B[1;3P\x1B[21;3~", {"0:68", "0:71"}},
    {"alt F5 via meta prefix", "\x1B\x1B[15~", {"0:6C"}},
    {"shift and ctrl F1", "\x1B[1;2P\x1B[1;5P", {"0:54", "0:5E"}},
    {"ctrl left right", "\x1B[1;5D\x1B[1;5C", {"0:73", "0:74"}},
    {"ctrl end, final and tilde", "\x1B[1;5F\x1B[4;5~", {"0:75", "0:75"}},
    {"shift cursor is the cursor key", "\x1B[1;2A", {"0:48"}},
    {"alt letters either case", "\x1Bh\x1BQ\x1Bn", {"0:23", "0:10", "0:31"}},
    {"alt digits",
     "\x1B"
     "1\x1B"
     "0",
     {"0:78", "0:81"}},
    {"lone ESC", "\x1B", {"^["}},
    {"ESC then space", "\x1B ", {"^[", " "}},
    {"ESC O alone is alt-O", "\x1BO", {"0:18"}},
    {"ESC O then a digit run", "\x1BOx", {"0:18", "x"}},
    {"two lone ESCs", "\x1B\x1B", {"^[", "^["}},
    {"ESC [ alone", "\x1B[", {"^[", "["}},
    {"unknown CSI dropped", "\x1B[99~x\x1B[?1;2cy", {"x", "y"}},
    {"unfinished CSI dropped", "\x1B[1;", {}},
    {"overlong CSI dropped", "\x1B[11111111111111111111111~z", {"z"}},
    {"control byte ends a CSI", "\x1B[1\x03", {"^C"}},
    {"shift tab", "\x1B[Z", {"0:0F"}},
    {"SS3 with a modifier", "\x1BO5P", {"0:5E"}},
    {"SS3 with an overlong modifier", "\x1BO4444444444444444P", {"0:3B"}},
    {"utf-8 to code page 437", "\xC3\xA9\xE2\x96\x91\xC2\xA0", {"x82", "xB0", "xFF"}},
    {"unmapped utf-8 dropped", "\xE2\x82\xACz", {"z"}},
    {"cut utf-8 dropped", "\xC3z", {"z"}},
    {"overlong and surrogate utf-8 dropped", "\xE0\x81\x81\xED\xA0\x80z", {"z"}},
    {"stray upper-half byte kept", "\x90", {"x90"}},
};

TEST(TerminalKeyDecoder, SequencesBecomePcKeys) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(Decode(row.In), row.Want);
  }
}

TEST(TerminalKeyDecoder, SplitReadsGiveTheSameKeys) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.Name);
    // DecodeReads makes its own decoder on each call, so no state passes from one way of cutting
    // to the next.
    EXPECT_EQ(testing::FeedEverySplit(row.In, DecodeReads), row.Want);
  }
}

TEST(TerminalKeyDecoder, LoneEscWaitsFiftyMilliseconds) {
  TerminalKeyDecoder d;
  d.Feed(0x1B);
  d.Elapsed(49);
  EXPECT_FALSE(d.Next().has_value());
  EXPECT_TRUE(d.Holding());
  // The second pause is long enough alone, so this test does not tell whether pauses are added up.
  d.Elapsed(50);
  EXPECT_EQ(d.Next(), (PcKey{0x1B, 0}));
  EXPECT_FALSE(d.Holding());
}

TEST(TerminalKeyDecoder, ACharacterGivenUpAtTheTimeoutLeavesTheNextWhole) {
  TerminalKeyDecoder d;
  // 0xC3 opens a two-byte character whose second byte does not come in time. The wanted list holds
  // x82 alone, so the abandoned byte gives no key and C3 A9 after it is still read as one
  // character.
  d.Feed(0xC3);
  d.Elapsed(TerminalKeyDecoder::kEscTimeoutMs);
  for (std::uint8_t b : {0xC3, 0xA9}) d.Feed(b);
  EXPECT_EQ(Drain(d), std::vector<std::string>{"x82"});
}

}  // namespace
}  // namespace quiv::platform
