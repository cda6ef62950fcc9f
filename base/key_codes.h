#pragma once
// The kit's key vocabulary, for the caller's keys and the sysop's alike: the control
// characters keys and text lines arrive as, and the PC scan codes of the extended keys
// (0 and the scan code, base/pc_key.h). Header only, below the platform layer and the kit.

#include <array>
#include <cstdint>

namespace quiv {

inline constexpr std::uint8_t kBackspace = 0x08;
inline constexpr std::uint8_t kLf = 0x0A;
inline constexpr std::uint8_t kCr = 0x0D;
inline constexpr std::uint8_t kEnter = kCr;  // the Enter key arrives as CR
inline constexpr std::uint8_t kEsc = 0x1B;
inline constexpr std::uint8_t kDel = 0x7F;  // what most telnet clients send for Backspace

// Scan codes.
enum ScanCode : std::uint8_t {
  kScanF1 = 0x3B,  // F2 to F10 follow it
  kScanF10 = 0x44,
  kScanHome = 0x47, kScanUp = 0x48, kScanPgUp = 0x49,
  kScanLeft = 0x4B, kScanRight = 0x4D,
  kScanEnd = 0x4F, kScanDown = 0x50, kScanPgDn = 0x51, kScanIns = 0x52, kScanDel = 0x53,
  kScanCtrlLeft = 0x73, kScanCtrlRight = 0x74, kScanCtrlEnd = 0x75, kScanCtrlPgDn = 0x76, kScanCtrlHome = 0x77,
  kScanCtrlPgUp = 0x84,
};

// F1 to F10, and with Alt: n from 1.
constexpr std::uint8_t FunctionKeyScan(int n) { return static_cast<std::uint8_t>(kScanF1 + n - 1); }
constexpr std::uint8_t AltFunctionKeyScan(int n) { return static_cast<std::uint8_t>(0x68 + n - 1); }

// Alt and a letter (either case): the scan code of the letter's key; 0 for no letter.
constexpr std::uint8_t AltLetterScan(char letter) {
  constexpr std::array<std::uint8_t, 26> kLetterScan{
      0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,  // A-M
      0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,  // N-Z
  };
  const int i = (letter >= 'a' && letter <= 'z') ? letter - 'a' : (letter >= 'A' && letter <= 'Z') ? letter - 'A' : -1;
  return i < 0 ? 0 : kLetterScan[static_cast<std::size_t>(i)];
}

}  // namespace quiv
