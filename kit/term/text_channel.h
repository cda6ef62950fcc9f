// TextChannel: one direction of a text channel as the run-time keeps it: mode, a buffer of
// 128 characters with its count and read position, an empty name and the four procedures
// (open, transfer, flush, close). Standard input and output are two of these in OutputSlice;
// installing the output channel swaps their procedures, so saving and restoring a channel
// is copying the record.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace quiv {

class OutputRoad;

struct TextChannel {
  enum class Mode : std::uint8_t { Closed, Input, Output };
  using Proc = int (*)(OutputRoad&, TextChannel&);  // 0 = success
  static constexpr std::size_t kBufferSize = 128;

  std::uint16_t Handle = 0xFFFF;  // no file stands behind it
  Mode ChannelMode = Mode::Closed;
  std::array<char, kBufferSize> Buffer{};
  std::uint16_t BufPos = 0;  // output: characters pending; input: read position
  std::uint16_t BufEnd = 0;  // input: characters in the buffer
  std::string Name;
  Proc Open = nullptr;
  Proc InOut = nullptr;
  Proc Flush = nullptr;
  Proc Close = nullptr;
};

}  // namespace quiv
