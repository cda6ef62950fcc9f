// The caller's key decoder and the sysop terminal's read every form of the editing keys
// alike: a caller on a BBS terminal, an xterm or a vt terminal, and the sysop at any of
// them, get the same PC key.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "kit/input/key_decoder.h"
#include "platform/terminal_keys.h"

namespace quiv {
namespace {

using namespace std::string_literals;

struct Row {
  std::string_view Name;
  std::string In;
  std::uint8_t Scan;
};

const Row kForms[] = {
    {"End, BBS terminals", "\x1B[K", 0x4F},
    {"End, xterm", "\x1B[F", 0x4F},
    {"End, xterm application keys", "\x1BOF", 0x4F},
    {"End, vt", "\x1B[4~", 0x4F},
    {"End, rxvt", "\x1B[8~", 0x4F},
    {"Home, ANSI", "\x1B[H", 0x47},
    {"Home, xterm application keys", "\x1BOH", 0x47},
    {"Home, vt", "\x1B[1~", 0x47},
    {"Home, rxvt", "\x1B[7~", 0x47},
    {"Up", "\x1B[A", 0x48},
    {"Up, application keys", "\x1BOA", 0x48},
    {"Down", "\x1B[B", 0x50},
    {"Right", "\x1B[C", 0x4D},
    {"Left, application keys", "\x1BOD", 0x4B},
    {"Ins", "\x1B[2~", 0x52},
    {"Del", "\x1B[3~", 0x53},
    {"PgUp", "\x1B[5~", 0x49},
    {"PgDn", "\x1B[6~", 0x51},
};

TEST(EditingKeys, BothKeyboardsReadEveryFormAlike) {
  for (const Row& row : kForms) {
    SCOPED_TRACE(row.Name);
    KeyDecoder caller;
    std::string fromCaller;
    for (const char c : row.In) caller.Feed(static_cast<std::uint8_t>(c), fromCaller);
    EXPECT_EQ(fromCaller, "\0"s + static_cast<char>(row.Scan));

    platform::TerminalKeyDecoder sysop;
    for (const char c : row.In) sysop.Feed(static_cast<std::uint8_t>(c));
    const auto key = sysop.Next();
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(*key, (PcKey{0, row.Scan}));
    EXPECT_FALSE(sysop.Next().has_value());
  }
}

}  // namespace
}  // namespace quiv
