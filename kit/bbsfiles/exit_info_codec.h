// The byte rules of reading and writing EXITINFO.BBS, apart from the file itself: what the
// door takes from the file's bytes, what it derives from the record, and the stamp the
// record gets on every write. File access is bbs_files.cpp's.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "kit/bbsfiles/exit_info_layout.h"

namespace quiv {

// Puts the file's first bytes into the image: a short file fills only its length (the rest
// keeps what the image held), a long one is taken only as far as the record goes. A
// TimeLimit of 0 is then read as 1.
void TakeExitInfoBytes(ExitInfoImage& img, std::span<const std::uint8_t> file);

// Bit 3 of Attribute: ANSI; bit 1 of Attribute2: AVATAR.
bool CallerTakesAnsi(std::span<const std::uint8_t> exitInfo);
bool CallerTakesAvatar(std::span<const std::uint8_t> exitInfo);

// TimeOfCreation := hh:mm, given by the caller (time is an argument here).
void StampTimeOfCreation(std::span<std::uint8_t> exitInfo, std::string_view hhmm);

}  // namespace quiv
