/*
 * Turns screens into framed messages and back, and pairs key bytes. The encoder compares each
 * screen with its copy of the last one it encoded, so its messages must all reach the decoder in
 * order, or Reset must come first. The decoder buffers bytes until a message is whole, then
 * patches its own cells.
 */
#include "platform/monitor_protocol.h"

#include <algorithm>
#include <utility>

namespace quiv::platform {
namespace {

constexpr std::size_t kHeader = 3;
// A gap of unchanged bytes shorter than this costs less sent along than a new run header.
constexpr int kMergeGap = 4;

void AppendWord(std::string& out, unsigned v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}

unsigned Word(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<unsigned>(b[at]) | (static_cast<unsigned>(b[at + 1]) << 8);
}

// The length field holds 16 bits. Even a diff fits: runs lie at least four unchanged bytes apart,
// which pays for each header after the first.
std::string Message(char type, std::string_view payload) {
  std::string out;
  out.reserve(kHeader + payload.size());
  out += type;
  AppendWord(out, static_cast<unsigned>(payload.size()));
  out += payload;
  return out;
}

}  // namespace

std::string MonitorFrameEncoder::Frame(std::span<const std::uint8_t, kMonitorCellBytes> cells,
                                       int cursorX, int cursorY) {
  std::string payload;
  payload += static_cast<char>(cursorX);
  payload += static_cast<char>(cursorY);
  if (!valid_) {
    payload.append(reinterpret_cast<const char*>(cells.data()), cells.size());
    std::copy(cells.begin(), cells.end(), sent_.begin());
    valid_ = true;
    sentX_ = cursorX;
    sentY_ = cursorY;
    return Message('F', payload);
  }
  int at = 0;
  while (at < kMonitorCellBytes) {
    if (cells[at] == sent_[at]) {
      ++at;
      continue;
    }
    int end = at + 1;  // one past the run's last changed byte; grows while changes follow
    // Changes at 10 and 14 make one run of 5 bytes; with 10 and 15 the look stops at 14 and two
    // runs result.
    for (int look = end; look < kMonitorCellBytes && look < end + kMergeGap; ++look)
      if (cells[look] != sent_[look]) end = look + 1;
    AppendWord(payload, static_cast<unsigned>(at));
    AppendWord(payload, static_cast<unsigned>(end - at));
    payload.append(reinterpret_cast<const char*>(cells.data()) + at, static_cast<std::size_t>(end - at));
    std::copy(cells.begin() + at, cells.begin() + end, sent_.begin() + at);
    at = end;
  }
  // Two bytes are the cursor alone, so no run was added; a cursor move by itself still goes out.
  if (payload.size() == 2 && cursorX == sentX_ && cursorY == sentY_) return {};
  sentX_ = cursorX;
  sentY_ = cursorY;
  return Message('D', payload);
}

std::string MonitorFrameEncoder::Bell() { return Message('B', {}); }

void MonitorFrameDecoder::Feed(std::span<const std::uint8_t> bytes) {
  pending_.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::size_t at = 0;
  // Stays valid through the loop because pending_ is only trimmed after it.
  const auto* data = reinterpret_cast<const std::uint8_t*>(pending_.data());
  while (pending_.size() - at >= kHeader) {
    const std::span<const std::uint8_t> rest(data + at, pending_.size() - at);
    const std::size_t length = Word(rest, 1);
    // The incomplete tail stays in pending_ for the next Feed.
    if (rest.size() < kHeader + length) break;
    Apply(rest[0], rest.subspan(kHeader, length));
    at += kHeader + length;
  }
  pending_.erase(0, at);
}

void MonitorFrameDecoder::Apply(std::uint8_t type, std::span<const std::uint8_t> payload) {
  switch (type) {
    case 'B':  // bell
      ++bells_;
      return;
    case 'F':  // whole screen
    case 'D': {  // changed runs
      if (payload.size() < 2) return;
      cursorX_ = std::clamp<int>(payload[0], 1, 80);
      cursorY_ = std::clamp<int>(payload[1], 1, 25);
      payload = payload.subspan(2);
      if (type == 'F') {
        const std::size_t n = std::min<std::size_t>(payload.size(), cells_.size());
        std::copy_n(payload.begin(), n, cells_.begin());
      } else {
        while (payload.size() >= 4) {
          const std::size_t offset = Word(payload, 0);
          // A count larger than the bytes present is cut to them, so the subspan below stays in
          // range.
          const std::size_t count = std::min<std::size_t>(Word(payload, 2), payload.size() - 4);
          for (std::size_t i = 0; i < count && offset + i < cells_.size(); ++i)
            cells_[offset + i] = payload[4 + i];
          payload = payload.subspan(4 + count);
        }
      }
      ++frames_;
      return;
    }
    default:  // a later version's message: skipped
      return;
  }
}

std::string EncodeMonitorKey(PcKey key) {
  return std::string{static_cast<char>(key.Char), static_cast<char>(key.Scan)};
}

void MonitorKeyReader::Feed(std::uint8_t b, PcKey& out, bool& complete) {
  complete = false;
  if (!haveFirst_) {
    first_ = b;
    haveFirst_ = true;
    return;
  }
  haveFirst_ = false;
  // A nonzero character drops its scan code: 'A' with scan 30 yields {'A', 0}. The second byte is
  // still consumed, which keeps the pairs aligned.
  out = first_ != 0 ? PcKey{first_, 0} : PcKey{0, b};
  complete = true;
}

}  // namespace quiv::platform
