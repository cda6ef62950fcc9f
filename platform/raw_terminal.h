// A terminal in raw mode while entered, and back in the modes it was found in when left or
// destroyed: bytes as they come (no echo, no line editing, no signals from keys, 8 bits).
// Reads return at once (MinBytes 0, the idle poll waits) or wait for one byte (1); output
// processing may stay on, so that a stray line on standard error still starts at column 1.
// The sysop's console, the monitor client and a terminal caller link take raw mode through it.
#pragma once

#include <termios.h>

namespace quiv::platform {

class RawTerminal {
 public:
  struct Options {
    cc_t MinBytes = 1;
    bool KeepOutputProcessing = false;
    int When = TCSADRAIN;  // TCSANOW for a line whose unsent output must not hold us
  };

  // `found`: the terminal's modes as read with tcgetattr, which leaving puts back.
  RawTerminal(int fd, const termios& found, Options options) : fd_(fd), found_(found), options_(options) {}
  ~RawTerminal() { Leave(); }
  RawTerminal(const RawTerminal&) = delete;
  RawTerminal& operator=(const RawTerminal&) = delete;

  void Enter();
  void Leave();
  // The terminal is gone (hung up, closed): nothing is put back any more.
  void Forget() { entered_ = false; }
  bool Entered() const { return entered_; }
  const termios& Found() const { return found_; }

 private:
  int fd_;
  termios found_;
  Options options_;
  bool entered_ = false;
};

}  // namespace quiv::platform
