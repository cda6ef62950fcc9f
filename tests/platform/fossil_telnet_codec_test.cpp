/*
 * Checks the telnet codec in memory, with no socket: bytes go in through Feed or Send, and a
 * recording sink keeps what comes out as two strings, decoded data and bytes for the wire. The
 * table tests run each row through a helper that cuts the input into pieces, so state carried from
 * one call to the next is tested along with the translation itself. The other tests drive one
 * codec through a fixed order of calls and clear the recorder between steps, so each check sees
 * only what the last step produced.
 */
#include "platform/telnet_codec.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "feed_every_split.h"

namespace quiv::platform {
namespace {

// Telnet bytes, spelled out so the tables read as the protocol.
constexpr char IAC = '\xFF', DONT = '\xFE', DO = '\xFD', WONT = '\xFC', WILL = '\xFB', SB = '\xFA',
               SE = '\xF0', BRK = '\xF3', NOP = '\xF1', AYT = '\xF6';
constexpr char BINARY = '\x00', ECHO_ = '\x01', SGA = '\x03', TTYPE = '\x18', NAWS = '\x1F',
               COMPRESS2 = '\x56';

// Takes a list, not a string literal, so that the length is counted: BINARY and the NUL after a CR
// are zero bytes, and building from a plain C string would stop at the first of them.
std::string S(std::initializer_list<char> bytes) { return std::string(bytes); }

// Wire collects negotiation answers as well as encoded output, in the order the codec gives them.
// A test that wants only one of the two must clear it in between.
struct Recorder : TelnetSink {
  void TelnetData(std::span<const std::uint8_t> d) override { data.append(d.begin(), d.end()); }
  void TelnetWire(std::span<const std::uint8_t> b) override { wire.append(b.begin(), b.end()); }
  std::string data, wire;
};

// Only a view: the string behind it must outlive the call. The temporaries passed below do, since
// they last until the end of the full statement.
std::span<const std::uint8_t> Bytes(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

struct Result {
  std::string Data, Wire;
  bool operator==(const Result&) const = default;
  // GoogleTest finds this by its name and prints both strings escaped when a comparison fails, so
  // control bytes can be read.
  friend void PrintTo(const Result& r, std::ostream* os) {
    *os << "data " << ::testing::PrintToString(r.Data) << ", wire " << ::testing::PrintToString(r.Wire);
  }
};

// Fed whole and in pieces, the codec must give what is wanted each way.
void ExpectFeed(const std::string& in, const Result& want, TelnetRole role = TelnetRole::Answer) {
  EXPECT_EQ(testing::FeedEverySplit(in, [role](const testing::Pieces& pieces) {
              Recorder r;
              // A new codec for every way of cutting, or an option agreed in one run would go
              // unanswered in the next.
              TelnetCodec c(r, role);
              for (std::string_view piece : pieces) c.Feed(Bytes(piece));
              return Result{r.data, r.wire};
            }),
            want);
}

TEST(TelnetCodec, ReceivedBytes) {
  struct Row {
    const char* Name;
    std::string In;
    Result Want;
  };
  const Row rows[] = {
      {"plain text", "hello", {"hello", ""}},
      {"doubled IAC is one FF", S({'a', IAC, IAC, 'b'}), {S({'a', IAC, 'b'}), ""}},
      {"CR NUL is CR", S({'a', '\r', '\0', 'b'}), {"a\rb", ""}},
      {"CR LF is CR", "a\r\nb", {"a\rb", ""}},
      {"CR CR NUL", S({'\r', '\r', '\0'}), {"\r\r", ""}},
      {"bare CR stays", "a\rb", {"a\rb", ""}},
      {"LF alone stays", "a\nb", {"a\nb", ""}},
      {"NUL alone stays", S({'a', '\0'}), {S({'a', '\0'}), ""}},
      {"commands are stripped", S({'a', IAC, NOP, 'b', IAC, AYT, IAC, BRK}), {"ab", ""}},
      {"subnegotiation skipped", S({'a', IAC, SB, NAWS, 0, 80, 0, 25, IAC, SE, 'b'}), {"ab", ""}},
      {"IAC IAC inside a subnegotiation", S({IAC, SB, TTYPE, IAC, IAC, 'x', IAC, SE, 'b'}), {"b", ""}},
      {"truncated IAC at the end", S({'a', IAC}), {"a", ""}},
      {"truncated negotiation at the end", S({'a', IAC, DO}), {"a", ""}},
      {"unterminated subnegotiation", S({'a', IAC, SB, NAWS, 1, 2, 3}), {"a", ""}},
      // Answers: what we support is accepted once, the rest refused, answers never answered.
      {"DO ECHO accepted", S({IAC, DO, ECHO_}), {"", S({IAC, WILL, ECHO_})}},
      {"DO SGA accepted", S({IAC, DO, SGA}), {"", S({IAC, WILL, SGA})}},
      {"WILL BINARY accepted", S({IAC, WILL, BINARY}), {"", S({IAC, DO, BINARY})}},
      {"WILL ECHO refused", S({IAC, WILL, ECHO_}), {"", S({IAC, DONT, ECHO_})}},
      {"DO NAWS refused", S({IAC, DO, NAWS}), {"", S({IAC, WONT, NAWS})}},
      {"WILL TTYPE refused", S({IAC, WILL, TTYPE}), {"", S({IAC, DONT, TTYPE})}},
      {"DONT of something off: silence", S({IAC, DONT, NAWS, IAC, WONT, TTYPE}), {"", ""}},
      {"repeated DO answered once", S({IAC, DO, ECHO_, IAC, DO, ECHO_}), {"", S({IAC, WILL, ECHO_})}},
      {"DO then DONT", S({IAC, DO, SGA, IAC, DONT, SGA}), {"", S({IAC, WILL, SGA, IAC, WONT, SGA})}},
      {"data around negotiation", S({'x', IAC, DO, NAWS, 'y'}), {"xy", S({IAC, WONT, NAWS})}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    ExpectFeed(row.In, row.Want);
  }
}

// The skipping must last over many Feed calls and end only at IAC SE, however long the content:
// 'a' came before it and 'b' after it, so "ab" is left.
TEST(TelnetCodec, OverlongSubnegotiationIsSkippedToItsEnd) {
  Recorder r;
  TelnetCodec c(r, TelnetRole::Answer);
  c.Feed(Bytes(S({'a', IAC, SB, TTYPE})));
  const std::string junk(100000, 'j');
  c.Feed(Bytes(junk));
  c.Feed(Bytes(S({IAC, SE, 'b'})));
  EXPECT_EQ(r.data, "ab");
}

TEST(TelnetCodec, CompressionWeNeverAgreedToIsIgnored) {
  Recorder r;
  TelnetCodec c(r, TelnetRole::Answer);
  // Found by fuzzing: a zlib stream after the marker inflates to a flood of negotiation.
  c.Feed(Bytes(S({'b', IAC, SB, COMPRESS2, IAC, SE, 'x', '\x9c', ':', '!', IAC, IAC, IAC, IAC, IAC,
                  IAC, IAC, IAC, IAC, '\x1b', IAC, SB, COMPRESS2, IAC, SE, 'b', '\xF1'})));
  // Only the 'b' ahead of the marker is left: what follows IAC SE in the same Feed is dropped,
  // even the text and the second marker.
  EXPECT_EQ(r.data, "b");
  EXPECT_EQ(r.wire, "");
  r.data.clear();
  c.Feed(Bytes(S({'a', IAC, SB, COMPRESS2, IAC, SE}) + "garbage"));
  c.Feed(Bytes(S({'b', '\r', '\0', 'c'})));
  c.Feed(Bytes(S({IAC, DO, NAWS})));
  // The dropping ends with the Feed that held the marker: "garbage" is gone, but the next call
  // decodes as usual, CR NUL to CR included.
  EXPECT_EQ(r.data, "ab\rc");
  EXPECT_EQ(r.wire, S({IAC, WONT, NAWS}));
}

TEST(TelnetCodec, ListenerOpensTheNegotiation) {
  Recorder r;
  TelnetCodec c(r, TelnetRole::Announce);
  c.Start();
  EXPECT_EQ(r.wire, S({IAC, WILL, ECHO_, IAC, WILL, SGA, IAC, WILL, BINARY, IAC, DO, BINARY}));
  r.wire.clear();
  // The caller's agreement is not answered again, and binary holds both ways.
  c.Feed(Bytes(S({IAC, DO, ECHO_, IAC, DO, SGA, IAC, DO, BINARY, IAC, WILL, BINARY})));
  // The offers from Start count as our side of the agreement. Answering the caller's replies again
  // could set two ends confirming each other without end.
  EXPECT_EQ(r.wire, "");
  EXPECT_TRUE(c.BinaryOut());
  EXPECT_TRUE(c.BinaryIn());
  // A refusal after agreement is acknowledged once.
  c.Feed(Bytes(S({IAC, DONT, BINARY})));
  EXPECT_EQ(r.wire, S({IAC, WONT, BINARY}));
  EXPECT_FALSE(c.BinaryOut());
  Recorder a;
  TelnetCodec answerer(a, TelnetRole::Answer);
  answerer.Start();
  EXPECT_EQ(a.wire, "");
}

// Outside binary, a CR can't be encoded until the byte after it is known: LF makes CR LF, anything
// else or a flush makes CR NUL. So CR CR LF becomes CR NUL CR LF.
TEST(TelnetCodec, SentBytes) {
  struct Row {
    const char* Name;
    bool Binary;
    std::string In;
    std::string Want;
  };
  const Row rows[] = {
      {"plain", false, "hello", "hello"},
      {"FF doubled", false, S({'a', IAC, 'b'}), S({'a', IAC, IAC, 'b'})},
      {"FF doubled in binary", true, S({IAC, IAC}), S({IAC, IAC, IAC, IAC})},
      {"CR LF kept", false, "a\r\nb", "a\r\nb"},
      {"bare CR gets NUL", false, "a\rb", S({'a', '\r', '\0', 'b'})},
      {"CR at the end gets NUL", false, "a\r", S({'a', '\r', '\0'})},
      {"CR CR LF", false, "\r\r\n", S({'\r', '\0', '\r', '\n'})},
      {"binary leaves CR alone", true, "a\rb", "a\rb"},
      {"ANSI colour passes", false, "\x1B[1;33mX", "\x1B[1;33mX"},
      {"FF at both ends, beside bare CRs", false, S({IAC, '\r', 'a', '\r', IAC}),
       S({IAC, IAC, '\r', '\0', 'a', '\r', '\0', IAC, IAC})},
      {"FF and CR LF in a row", false, S({IAC, '\r', '\n', IAC, IAC, '\r'}),
       S({IAC, IAC, '\r', '\n', IAC, IAC, IAC, IAC, '\r', '\0'})},
      {"only FFs in binary", true, S({IAC, IAC, IAC}), std::string(6, IAC)},
      {"FF then text in binary", true, S({IAC, 'x', '\r', IAC, 'y'}), S({IAC, IAC, 'x', '\r', IAC, IAC, 'y'})},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    // Whole and in pieces: a line end across two calls is still CR LF.
    EXPECT_EQ(testing::FeedEverySplit(row.In, [&row](const testing::Pieces& pieces) {
                Recorder r;
                TelnetCodec c(r, TelnetRole::Answer);
                // Binary sending is reached as a caller would ask for it. The codec answers with
                // WILL BINARY, which is why the wire is cleared before the row's own bytes are
                // sent.
                if (row.Binary) c.Feed(Bytes(S({IAC, DO, BINARY})));
                EXPECT_EQ(c.BinaryOut(), row.Binary);
                r.wire.clear();
                for (std::string_view piece : pieces) c.Send(Bytes(piece));
                // Lets out a CR still held at the end of the input; the row "a\r" gets its last CR
                // NUL here.
                c.Flush();
                return r.wire;
              }),
              row.Want);
  }
}

TEST(TelnetCodec, BreakIsIacBrkAfterAHeldCr) {
  Recorder r;
  TelnetCodec c(r, TelnetRole::Answer);
  c.Send(Bytes("a\r"));
  EXPECT_TRUE(c.Holding());
  // The held CR must be finished first, or the break would overtake text sent before it.
  c.SendBreak();
  EXPECT_EQ(r.wire, S({'a', '\r', '\0', IAC, BRK}));
}

TEST(TelnetCodec, RandomBytesNeverStopTheCodec) {
  Recorder r;
  TelnetCodec c(r, TelnetRole::Announce);
  c.Start();
  std::string noise(1 << 20, '\0');
  // A fixed seed and plain unsigned wrap-around give the same noise on every run, so a failure can
  // be repeated.
  std::uint32_t x = 12345;
  for (char& ch : noise) {
    x = x * 1103515245u + 12345u;
    ch = static_cast<char>(x >> 24);
  }
  for (std::size_t i = 0; i < noise.size(); i += 4096) c.Feed(Bytes(noise.substr(i, 4096)));
  // Whatever state the noise left, the end of a subnegotiation and data still come through.
  r.data.clear();
  c.Feed(Bytes(S({IAC, SE}) + "ok"));
  // Only the tail is compared, because the noise may end on a lone IAC: the next IAC then
  // completes a pair and gives FF, and SE arrives as data ahead of "ok".
  EXPECT_EQ(r.data.substr(r.data.size() - 2), "ok");
}

}  // namespace
}  // namespace quiv::platform
