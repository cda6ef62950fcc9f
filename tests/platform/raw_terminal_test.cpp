/*
 * Puts the slave side of a pseudo-terminal through RawTerminal and reads its modes back from the
 * system after each step. The modes found at the start are handed to every RawTerminal and are
 * what Leave and the destructor must restore, unless Forget was called in between.
 */
#include "platform/raw_terminal.h"

#include <pty.h>
#include <unistd.h>

#include <cstring>

#include <gtest/gtest.h>

namespace quiv::platform {
namespace {

termios ModesOf(int fd) {
  termios t{};
  ::tcgetattr(fd, &t);
  return t;
}

TEST(RawTerminal, RawWhileEnteredAndTheFoundModesExactlyAfter) {
  int master = -1, slave = -1;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  const termios found = ModesOf(slave);
  // Output processing must be on at the start, or the row that expects it off would prove nothing.
  ASSERT_TRUE(found.c_oflag & OPOST);
  struct Row {
    const char* Name;
    RawTerminal::Options Options;
    bool OutputProcessed;
  };
  const Row rows[] = {
      {"reads wait for a byte, output raw", {}, false},
      {"reads return at once, output processed", {.MinBytes = 0, .KeepOutputProcessing = true}, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    {
      RawTerminal raw(slave, found, row.Options);
      raw.Enter();
      const termios t = ModesOf(slave);
      EXPECT_FALSE(t.c_lflag & (ICANON | ECHO | ISIG));
      EXPECT_FALSE(t.c_iflag & (ICRNL | IXON));
      EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
      EXPECT_EQ(t.c_cc[VMIN], row.Options.MinBytes);
      EXPECT_EQ((t.c_oflag & OPOST) != 0, row.OutputProcessed);
      raw.Leave();
      EXPECT_TRUE(ModesOf(slave).c_lflag & ICANON);
      // Entered again after Leave, so that the destructor has something to undo.
      raw.Enter();
    }  // leaving on destruction too
    const termios after = ModesOf(slave);
    // Field by field, since a termios may hold padding that a comparison of the whole would
    // include.
    EXPECT_EQ(after.c_iflag, found.c_iflag);
    EXPECT_EQ(after.c_oflag, found.c_oflag);
    EXPECT_EQ(after.c_lflag, found.c_lflag);
    EXPECT_EQ(after.c_cflag, found.c_cflag);
    EXPECT_EQ(std::memcmp(after.c_cc, found.c_cc, sizeof found.c_cc), 0);
  }
  {
    RawTerminal raw(slave, found, {});
    raw.Enter();
    raw.Forget();
  }  // a terminal that is gone is not touched
  // Still raw: after Forget the destructor left the modes alone.
  EXPECT_FALSE(ModesOf(slave).c_lflag & ICANON);
  ::close(master);
  ::close(slave);
}

}  // namespace
}  // namespace quiv::platform
