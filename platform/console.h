// The sysop's terminal: draws the 4000-byte cell buffer (only changed cells, CP437 to
// UTF-8, SGR colours) and reads the raw keyboard as PC keys. Headless when there is no
// terminal: the buffer is still kept by the kit, no keys arrive (tests may push some).
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace quiv::platform {

// A PC key: Char != 0 is an ordinary key; Char == 0 is extended, with its scan code.
struct PcKey {
  std::uint8_t Char = 0;
  std::uint8_t Scan = 0;
  bool operator==(const PcKey&) const = default;
};

class Console {
 public:
  // QUIV_CONSOLE unset: this process's terminal when stdin and stdout are one; a device
  // path: that terminal (a warning on stderr and headless if it cannot be opened); "none":
  // headless. stdioIsCaller: the caller owns stdin/stdout, so only QUIV_CONSOLE gives one.
  static std::unique_ptr<Console> FromEnvironment(bool stdioIsCaller);
  static std::unique_ptr<Console> Headless();

  virtual ~Console() = default;
  virtual bool IsHeadless() const = 0;
  // Draws what changed since the last call. cursorX/Y are 1-based absolute.
  virtual void Render(std::span<const std::uint8_t, 4000> cells, int cursorX, int cursorY) = 0;
  virtual std::optional<PcKey> ReadKey() = 0;
  virtual bool KeyWaiting() = 0;
  virtual void Beep() {}
  // Hand the terminal to a child program (cooked mode) and take it back (raw, full repaint).
  virtual void Suspend() {}
  virtual void Resume() {}
  // Put the terminal back as found: cooked mode, colours, cursor. Safe to call twice.
  virtual void Restore() {}
  virtual int Descriptor() const { return -1; }
  // Tests and headless hosts: keys as if typed.
  void PushKey(PcKey key) { pushed_.push_back(key); }

 protected:
  std::deque<PcKey> pushed_;
};

}  // namespace quiv::platform
