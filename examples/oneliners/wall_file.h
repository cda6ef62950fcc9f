// The wall's record file: fixed 116-byte records, the oldest first, shared by every node.
// Each record is three Pascal strings: the line (string[70]), its author (string[35]) and
// the date it was written (string[8], MM-DD-YY). A reader shares the file with other
// readers, a writer has it alone (quiv::Door::OpenShared), so a reader never sees half a
// record and two nodes adding at once both keep their line.
#pragma once

#include <quiv/quiv.h>

#include <cstddef>
#include <string>
#include <vector>

namespace wall {

inline constexpr std::size_t kLineLength = 70;

// One record as it is on disk.
struct Record {
  quiv::PString<kLineLength> Text;  // bytes 0-70
  quiv::PString<35> Author;         // bytes 71-106
  quiv::PString<8> Date;            // bytes 107-115
};
static_assert(sizeof(Record) == 116);

struct Line {
  std::string Text, Author, Date;
};

// The last `count` lines (all of them when the file has fewer), oldest first; a file that
// is not there yet is an empty wall.
struct ReadResult {
  std::vector<Line> Lines;
  std::string Error;  // empty: read
};
ReadResult ReadLast(quiv::Door& door, const std::string& path, long long count);

// Adds a line after the last whole record (a torn record left by a crash is written over);
// the file is made when missing. Empty when added, otherwise why not.
std::string Append(quiv::Door& door, const std::string& path, const Line& line);

}  // namespace wall
