/*
 * Switches one terminal between raw and found modes; entered_ makes a repeated Enter or an
 * unmatched Leave do nothing.
 */
#include "platform/raw_terminal.h"

namespace quiv::platform {

void RawTerminal::Enter() {
  if (entered_) return;
  termios raw = found_;
  cfmakeraw(&raw);
  // cfmakeraw clears OPOST, among others.
  if (options_.KeepOutputProcessing) raw.c_oflag = found_.c_oflag;
  raw.c_cc[VMIN] = options_.MinBytes;
  raw.c_cc[VTIME] = 0;
  ::tcsetattr(fd_, options_.When, &raw);
  entered_ = true;
}

void RawTerminal::Leave() {
  if (!entered_) return;
  ::tcsetattr(fd_, options_.When, &found_);
  entered_ = false;
}

}  // namespace quiv::platform
