// The wall's record file: fixed 116-byte records, the oldest first, shared by every node.
// Each record is three Pascal strings: the line (string[70]), its author (string[35]) and
// the date it was written (string[8], MM-DD-YY). Every open holds a DOS sharing lock: a
// reader denies writers, a writer denies everyone, so a reader never sees half a record and
// two nodes adding at once both keep their line. A lock another node holds is waited for.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "kit/bbsfiles/record_image.h"
#include "kit/core/door_state.h"

namespace wall {

inline constexpr std::size_t kRecordSize = 116;
inline constexpr std::size_t kLineLength = 70;
inline constexpr quiv::Field kText{"Text", 0, 71, quiv::FieldType::PString};
inline constexpr quiv::Field kAuthor{"Author", 71, 36, quiv::FieldType::PString};
inline constexpr quiv::Field kDate{"Date", 107, 9, quiv::FieldType::PString};
static_assert(quiv::FieldsAreOrderedAndFit(std::array{kText, kAuthor, kDate}, kRecordSize));

struct Line {
  std::string Text, Author, Date;
};

// The last `count` lines (all of them when the file has fewer), oldest first; a file that
// is not there yet is an empty wall.
struct ReadResult {
  std::vector<Line> Lines;
  std::string Error;  // empty: read
};
ReadResult ReadLast(quiv::DoorState& s, const std::string& path, std::size_t count);

// Adds a line after the last whole record (a torn record left by a crash is written over);
// the file is made when missing. Empty when added, otherwise why not.
std::string Append(quiv::DoorState& s, const std::string& path, const Line& line);

}  // namespace wall
