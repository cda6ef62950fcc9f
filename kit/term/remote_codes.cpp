/*
 * Turns a change of colour or cursor position into the bytes a terminal needs, as strings that
 * depend on the arguments alone. The two Encode functions answer an unchanged state with an empty
 * string, then hand over to the AVATAR or ANSI helper for the terminal kind. Nothing is remembered
 * here, so the starting attribute or position passed in must be what the terminal really has, and
 * the caller must note the new one after sending.
 */
#include "kit/term/remote_codes.h"

#include <cstdlib>
#include "base/key_codes.h"

namespace quiv {

namespace {

constexpr char kCtrlV = '\x16';

// ^V^A carries seven bits, so blink follows as a code of its own: 07h to 9Eh gives ^V^A 1Eh ^V^B,
// while 07h to 87h gives just ^V^B.
std::string AvatarAttribute(std::uint8_t from, std::uint8_t to) {
  const bool blink = (to & 0x80) != 0;
  // Only blink switched on: AVT/0 has a code for that alone.
  if ((from & 0x7F) == (to & 0x7F) && blink) return {kCtrlV, '\x02'};
  std::string out{kCtrlV, '\x01', static_cast<char>(to & 0x7F)};
  if (blink) out += {kCtrlV, '\x02'};
  return out;
}

// Collects only the parts that differ into one sequence. The map is needed because the PC and ANSI
// number colours differently (PC red is 4, ANSI red is 1). For example 07h to 1Eh becomes
// ESC[1;33;44m.
std::string AnsiAttribute(std::uint8_t from, std::uint8_t to) {
  const int f = AnsiColourMap[to & 0x07];
  const int b = AnsiColourMap[(to >> 4) & 0x07];
  bool foreground = (from & 0x07) != (to & 0x07);
  bool background = (from & 0x70) != (to & 0x70);
  bool bright = (from & 0x08) != (to & 0x08);
  bool blink = (from & 0x80) != (to & 0x80);
  const bool brightOn = (to & 0x08) != 0;
  const bool blinkOn = (to & 0x80) != 0;
  std::string list;
  // ANSI has no "bright off" or "blink off" that every terminal knows: reset and rebuild.
  if ((bright && !brightOn) || (blink && !blinkOn)) {
    // After the reset the terminal stands at grey on black, so the parts are measured against 07h
    // and no longer against from: 8Fh to 0Ch gives ESC[0;1;31m.
    list = "0;";
    foreground = f != 7;
    background = b != 0;
    bright = brightOn;
    blink = blinkOn;
  }
  if (bright && brightOn) list += "1;";
  if (blink && blinkOn) list += "5;";
  if (foreground) list += {'3', static_cast<char>('0' + f), ';'};
  if (background) list += {'4', static_cast<char>('0' + b), ';'};
  if (list.empty()) return {};  // differing attributes always add one; kept for safety
  list.pop_back();
  return std::string{kEsc, '['} + list + 'm';
}

std::string AvatarMove(int x, int y, int column, int row) {
  if (column == x && row == y + 1) return {kCtrlV, '\x04'};  // ^V^D down
  if (column == x && row == y - 1) return {kCtrlV, '\x03'};  // ^V^C up
  if (row == y && column == x + 1) return {kCtrlV, '\x06'};  // ^V^F right
  if (row == y && column == x - 1) return {kCtrlV, '\x05'};  // ^V^E left
  return {kCtrlV, '\x08', static_cast<char>(row), static_cast<char>(column)};  // ^V^H row col
}

// From (10, 5) to (12, 5) the absolute form ESC[5;12H takes seven bytes and ESC[2C four, so the
// relative one wins. On a tie the earlier candidate stays.
std::string AnsiMove(int x, int y, int column, int row) {
  const std::string esc{kEsc, '['};
  const std::string c = std::to_string(column);
  const std::string r = std::to_string(row);
  // Candidates in order of preference; a later one wins only when strictly shorter.
  std::string best = esc + r + ';' + c + 'H';
  auto consider = [&best](std::string candidate) {
    if (candidate.size() < best.size()) best = std::move(candidate);
  };
  if (column == 1) consider(esc + r + 'H');
  if (row == 1) consider(esc + ';' + c + 'H');
  if (column == 1 && row == 1) consider(esc + 'H');
  if (column == x) consider(esc + std::to_string(std::abs(row - y)) + (row < y ? 'A' : 'B'));
  if (row == y) consider(esc + std::to_string(std::abs(column - x)) + (column < x ? 'D' : 'C'));
  return best;
}

}  // namespace

std::string EncodeAttribute(std::uint8_t from, std::uint8_t to, TerminalKind kind) {
  if (from == to) return {};
  switch (kind) {
    case TerminalKind::Avatar:
      return AvatarAttribute(from, to);
    case TerminalKind::Ansi:
      return AnsiAttribute(from, to);
    case TerminalKind::Plain:
      break;
  }
  return {};
}

// A position that is off any screen, as RepaintCodes passes for an unknown cursor, matches no row
// or column and so yields an absolute move.
std::string EncodeMove(int x, int y, int column, int row, TerminalKind kind) {
  if (x == column && y == row) return {};
  switch (kind) {
    case TerminalKind::Avatar:
      return AvatarMove(x, y, column, row);
    case TerminalKind::Ansi:
      return AnsiMove(x, y, column, row);
    case TerminalKind::Plain:
      break;
  }
  return {};
}

}  // namespace quiv
