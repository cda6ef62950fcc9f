// The sysop's terminal: draws the 4000-byte cell buffer (only changed cells, CP437 to
// UTF-8, SGR colours) and reads the raw keyboard as PC keys. Headless when there is no
// terminal: the kit still keeps the buffer, no keys arrive (tests may push some).
// A terminal console puts the terminal in raw mode while it lives and back as found on
// Restore, on destruction and (through platform/signals) on a crash signal.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "base/pc_key.h"
#include "platform/poller.h"

namespace quiv::platform {

class Console {
 public:
  // QUIV_CONSOLE unset or empty: this process's terminal when standard input and output
  // are the same terminal, else headless; a device path: that terminal (a one-line
  // warning on standard error naming the device and the reason, then headless, when it
  // cannot be used); "none": headless. stdioIsCaller (also set when any QUIV_COM<n> is
  // "stdio"): the caller owns standard input and output, so only QUIV_CONSOLE gives one.
  // A monitor socket (QUIV_MONITOR) is added at door open, when the node is known
  // (monitored_console.h).
  // A terminal console watches its keyboard in poller, whose clock it reads.
  static std::unique_ptr<Console> FromEnvironment(bool stdioIsCaller, Poller& poller);
  static std::unique_ptr<Console> Headless();
  // A terminal on these descriptors (tests: a pty); headless when it is not a terminal.
  static std::unique_ptr<Console> OnTerminal(int inFd, int outFd, bool ownDescriptors, Poller& poller);

  virtual ~Console() = default;
  virtual bool IsHeadless() const = 0;
  // Draws what changed since the last call. cursorX/Y are 1-based absolute.
  virtual void Render(std::span<const std::uint8_t, 4000> cells, int cursorX, int cursorY) = 0;
  // The keys taken so far: neither reads the terminal (a lone Escape whose time is up
  // still becomes a key). Reading happens when the poller finds the keyboard ready, and in
  // Pump.
  virtual std::optional<PcKey> ReadKey() = 0;
  virtual bool KeyWaiting() = 0;
  // Takes what the keyboard brought without a wait: the kit's input poll, once a turn,
  // for keys that came while the door had output to do and no wait.
  virtual void Pump() {}
  virtual void Beep() {}
  // Hand the terminal to a child program (cooked mode) and take it back (raw, full repaint).
  virtual void Suspend() {}
  virtual void Resume() {}
  // Put the terminal back as found: cooked mode, colours, cursor. Safe to call twice.
  virtual void Restore() {}
  virtual int Descriptor() const { return -1; }
  // The terminal this console drew on has hung up (a headless console never had one).
  virtual bool HungUp() const { return false; }
  // Tests and headless hosts: keys as if typed.
  void PushKey(PcKey key) { pushed_.push_back(key); }

 protected:
  std::deque<PcKey> pushed_;

 private:
  static std::unique_ptr<Console> Choose(bool stdioIsCaller, Poller& poller);
};

// True when standard input and output are each a pseudo-terminal, a socket or a pipe: what
// a BBS host runs a door on when it hands it the caller that way. A real serial line, the
// Linux console, /dev/null or a file is none of them.
bool StdioCanBeCallerLink();
// True when some QUIV_COM<n> puts the caller on standard input and output.
bool StdioIsCallerLink();
// The PC speaker has nothing to switch off here: a bell is one byte to the terminal.
inline void SpeakerOff() {}

}  // namespace quiv::platform
