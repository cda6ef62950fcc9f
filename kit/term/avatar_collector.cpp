#include "kit/term/avatar_collector.h"

#include <array>
#include <iterator>

#include "base/byte_scan.h"

namespace quiv {

namespace {

constexpr std::uint8_t kCtrlL = 0x0C;
constexpr std::uint8_t kCtrlV = 0x16;
constexpr std::uint8_t kCtrlY = 0x19;

struct AvatarCodeLength {
  std::uint8_t Command;  // the byte after ^V
  std::uint8_t Length;   // every byte from the ^V on
};
inline constexpr std::array kAvatarLengths{
    AvatarCodeLength{0x01, 3},  // ^V^A attr
    AvatarCodeLength{0x02, 2},  // ^V^B blink on
    AvatarCodeLength{0x03, 2},  // ^V^C up
    AvatarCodeLength{0x04, 2},  // ^V^D down
    AvatarCodeLength{0x05, 2},  // ^V^E left
    AvatarCodeLength{0x06, 2},  // ^V^F right
    AvatarCodeLength{0x07, 2},  // ^V^G clear to end of line
    AvatarCodeLength{0x08, 4},  // ^V^H row col
    AvatarCodeLength{0x09, 2},  // ^V^I insert mode on
    AvatarCodeLength{0x0A, 7},  // ^V^J n top left bottom right: scroll up
    AvatarCodeLength{0x0B, 7},  // ^V^K n top left bottom right: scroll down
    AvatarCodeLength{0x0C, 5},  // ^V^L attr lines cols: clear area
    AvatarCodeLength{0x0D, 6},  // ^V^M attr ch lines cols: fill area
    AvatarCodeLength{0x0E, 2},  // ^V^N delete character
};

consteval bool CommandsAreOrderedAndDense() {
  for (std::size_t i = 0; i < kAvatarLengths.size(); ++i)
    if (kAvatarLengths[i].Command != i + 1) return false;
  return true;
}
static_assert(CommandsAreOrderedAndDense());

// The whole length of the ^V code in buffer, 0 while it cannot be told yet, -1 for a byte
// after ^V that starts no code.
int VideoCodeLength(const std::string& buffer) {
  if (buffer.size() < 2) return 0;
  const auto command = static_cast<std::uint8_t>(buffer[1]);
  if (command == kCtrlY) {  // ^V^Y len pattern... count
    if (buffer.size() < 3) return 0;
    return static_cast<std::uint8_t>(buffer[2]) + 4;
  }
  if (command >= 1 && command <= kAvatarLengths.size()) return kAvatarLengths[command - 1].Length;
  return -1;
}

}  // namespace

AvatarStep AvatarFeed(std::string& buffer, std::uint8_t ch) {
  if (buffer.empty() && !StartsAvatarCode(ch)) return AvatarStep::PassOn;
  buffer.push_back(static_cast<char>(ch));
  int length = 0;
  switch (static_cast<std::uint8_t>(buffer[0])) {
    case kCtrlL:  // clear screen
      length = 1;
      break;
    case kCtrlY:  // ^Y ch count
      length = 3;
      break;
    case kCtrlV:
      length = VideoCodeLength(buffer);
      if (length < 0) return AvatarStep::NotAvatar;
      break;
    default:  // not a code start: only a buffer filled by someone else gets here
      return AvatarStep::NotAvatar;
  }
  if (length > 0 && buffer.size() == static_cast<std::size_t>(length)) return AvatarStep::Complete;
  if (buffer.size() >= kAvatarBufferSize) return AvatarStep::NotAvatar;
  return AvatarStep::Collecting;
}

std::size_t AvatarPlainRun(const std::string& buffer, std::span<const std::uint8_t> text) {
  if (!buffer.empty()) return 0;
  static constexpr std::uint8_t kStarts[] = {0x0C, 0x16, 0x19};  // StartsAvatarCode
  return FirstOf(text.data(), text.size(), kStarts, std::size(kStarts));
}

}  // namespace quiv
