// The monitor's wire format between a door and `quivtool monitor`, pure bytes both ways.
// The door sends messages: type byte, 16-bit little-endian length, payload. 'F' is a whole
// screen (cursor column, row, the 4000 cell bytes), 'D' the cells that changed (cursor,
// then runs of offset, count, bytes), 'B' a bell. The monitor sends one hello byte, then
// keys as two bytes each (character, scan code), which cannot get out of step.
// Sockets, credentials and timing are the server's and the client's business.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <utility>

#include "base/pc_key.h"

namespace quiv::platform {

inline constexpr int kMonitorCellBytes = 4000;
inline constexpr std::uint8_t kMonitorHelloAttach = 'M';
inline constexpr std::uint8_t kMonitorHelloQuery = 'Q';
// The door's first line to every client: "OK ..." or "NO reason", ended by LF.
inline constexpr std::size_t kMonitorLineMax = 200;

using MonitorCells = std::array<std::uint8_t, kMonitorCellBytes>;

// Door side: the shortest message that brings a monitor from what it was last sent to
// `cells`. Empty when nothing changed.
class MonitorFrameEncoder {
 public:
  std::string Frame(std::span<const std::uint8_t, kMonitorCellBytes> cells, int cursorX, int cursorY);
  // A new monitor knows nothing: the next frame is whole.
  void Reset() { valid_ = false; }
  static std::string Bell();

 private:
  MonitorCells sent_{};
  bool valid_ = false;
  int sentX_ = 0, sentY_ = 0;
};

// Monitor side: messages in, screen out. Any byte sequence is accepted; what does not fit
// the screen is dropped, an unknown message type is skipped by its length.
class MonitorFrameDecoder {
 public:
  void Feed(std::span<const std::uint8_t> bytes);
  const MonitorCells& Cells() const { return cells_; }
  int CursorX() const { return cursorX_; }
  int CursorY() const { return cursorY_; }
  // Counts since the last Take*: frames applied and bells.
  int TakeFrames() { return std::exchange(frames_, 0); }
  int TakeBells() { return std::exchange(bells_, 0); }

 private:
  void Apply(std::uint8_t type, std::span<const std::uint8_t> payload);

  MonitorCells cells_{};
  int cursorX_ = 1, cursorY_ = 1;
  int frames_ = 0, bells_ = 0;
  std::string pending_;
};

std::string EncodeMonitorKey(PcKey key);

// Door side: key bytes from the monitor, paired.
class MonitorKeyReader {
 public:
  void Feed(std::uint8_t b, PcKey& out, bool& complete);

 private:
  bool haveFirst_ = false;
  std::uint8_t first_ = 0;
};

}  // namespace quiv::platform
