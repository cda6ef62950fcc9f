/*
 * Checks that a 4000-byte text screen and its cursor survive the trip from MonitorFrameEncoder to
 * MonitorFrameDecoder, and that keys survive their own encoding. The encoder remembers the last
 * frame and sends only what differs, so encoder and decoder have to see the same frames in the
 * same order. Reset makes the next frame whole again. The decoder gathers messages from pieces of
 * whatever size and counts finished frames and bells until they are taken.
 */
#include "platform/monitor_protocol.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quiv::platform {
namespace {

std::span<const std::uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// The values run through all 256 bytes before repeating, so neighbouring bytes differ and a run
// written at a slightly wrong offset shows up in the comparison.
MonitorCells Pattern() {
  MonitorCells c{};
  for (std::size_t i = 0; i < c.size(); ++i) c[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return c;
}

// Change edits the screen left by the step before, while X and Y are the absolute cursor position.
// A new step must alter a cell or the cursor, because an unchanged frame encodes to an empty
// string and fails the test.
struct Step {
  std::string_view Name;
  std::function<void(MonitorCells&)> Change;
  int X, Y;
};

// Each step changes the door's screen; after each, the monitor must show exactly it.
const Step kSteps[] = {
    {"first frame is whole", [](MonitorCells&) {}, 1, 1},
    {"one cell", [](MonitorCells& c) { c[0] = 'A'; }, 2, 1},
    {"attribute only", [](MonitorCells& c) { c[1] = 0x1F; }, 2, 1},
    {"last cell", [](MonitorCells& c) { c[3999] = 0x4E; c[3998] = 'Z'; }, 80, 25},
    {"scattered cells", [](MonitorCells& c) { for (int i = 10; i < 4000; i += 97) c[i] ^= 0xFF; }, 40, 12},
    {"near cells in one run", [](MonitorCells& c) { c[500] = 1; c[503] = 2; c[506] = 3; }, 40, 12},
    {"cursor only", [](MonitorCells&) {}, 5, 6},
    {"status bar rows", [](MonitorCells& c) { for (int i = 3840; i < 4000; ++i) c[i] = 0x70; }, 5, 6},
    {"whole screen", [](MonitorCells& c) { for (auto& b : c) b = static_cast<std::uint8_t>(b + 1); }, 1, 25},
};

TEST(MonitorProtocol, EveryChangeArrivesWholeOrSplit) {
  for (std::size_t split = 0; split < 3; ++split) {
    // One encoder and decoder pair serves all the steps of a pass, since later messages carry only
    // differences from the earlier ones.
    MonitorFrameEncoder enc;
    MonitorFrameDecoder dec;
    MonitorCells door = Pattern();
    for (const Step& step : kSteps) {
      SCOPED_TRACE(std::string(step.Name) + " split " + std::to_string(split));
      step.Change(door);
      const std::string msg = enc.Frame(door, step.X, step.Y);
      ASSERT_FALSE(msg.empty());
      // Fed whole, byte by byte, or cut in the middle.
      if (split == 0) {
        dec.Feed(Bytes(msg));
      } else if (split == 1) {
        for (char c : msg) dec.Feed(Bytes(std::string(1, c)));
      } else {
        dec.Feed(Bytes(msg.substr(0, msg.size() / 2)));
        // Half a message must not count as a frame; the first half waits in the decoder until the
        // rest arrives.
        EXPECT_EQ(dec.TakeFrames(), 0);
        dec.Feed(Bytes(msg.substr(msg.size() / 2)));
      }
      EXPECT_EQ(dec.TakeFrames(), 1);
      EXPECT_EQ(dec.Cells(), door);
      EXPECT_EQ(dec.CursorX(), step.X);
      EXPECT_EQ(dec.CursorY(), step.Y);
    }
  }
}

TEST(MonitorProtocol, NothingChangedSendsNothingAndSmallChangesStaySmall) {
  MonitorFrameEncoder enc;
  MonitorCells door = Pattern();
  EXPECT_GT(enc.Frame(door, 1, 1).size(), 4000u);
  EXPECT_EQ(enc.Frame(door, 1, 1), "");
  // Byte 100 held 703 mod 256 = 191, so writing 'x' is a real change.
  door[100] = 'x';
  EXPECT_LT(enc.Frame(door, 1, 1).size(), 16u);
  enc.Reset();  // a new monitor: whole again
  EXPECT_GT(enc.Frame(door, 1, 1).size(), 4000u);
}

TEST(MonitorProtocol, BadBytesNeverLeaveTheScreen) {
  struct Row {
    std::string_view Name;
    std::string In;
  };
  // A new encoder sends the whole screen, so this frame gives the right result whatever the bad
  // bytes left in the decoder.
  const std::string ok = MonitorFrameEncoder().Frame(Pattern(), 3, 4);
  const Row rows[] = {
      {"run past the end", std::string("D\x0A\x00\x09\x09\x9E\x0F\x10\x00", 9) + "ABCD"},
      {"count longer than its payload", std::string("D\x07\x00\x01\x01\x00\x00\xFF\xFF", 9) + "Q"},
      {"cursor out of range", std::string("D\x02\x00\xFF\x00", 5)},
      {"unknown type skipped", std::string("Z\x03\x00xyz", 6)},
      {"empty frame", std::string("F\x00\x00", 3)},
  };
  // The two bytes after the type letter are the payload length, low byte first: 0A 00 announces
  // the ten bytes that follow. The lengths are right even where the payload is bad, which lets the
  // decoder find the next message.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    MonitorFrameDecoder dec;
    dec.Feed(Bytes(row.In));
    EXPECT_GE(dec.CursorX(), 1);
    EXPECT_LE(dec.CursorX(), 80);
    EXPECT_GE(dec.CursorY(), 1);
    EXPECT_LE(dec.CursorY(), 25);
    dec.Feed(Bytes(ok));  // still in step: the next good frame is applied whole
    EXPECT_EQ(dec.Cells(), Pattern());
    EXPECT_EQ(dec.CursorX(), 3);
  }
}

TEST(MonitorProtocol, BellsAreCounted) {
  MonitorFrameDecoder dec;
  dec.Feed(Bytes(MonitorFrameEncoder::Bell() + MonitorFrameEncoder::Bell()));
  // Taking the count also clears it, so the second call gives 0.
  EXPECT_EQ(dec.TakeBells(), 2);
  EXPECT_EQ(dec.TakeBells(), 0);
}

TEST(MonitorProtocol, KeysArePairs) {
  const PcKey keys[] = {{'a', 0}, {0, 0x23}, {0x0D, 0}, {0, 0x3E}, {0xFF, 0x99}};
  std::string wire;
  for (PcKey k : keys) wire += EncodeMonitorKey(k);
  MonitorKeyReader reader;
  std::vector<PcKey> got;
  for (char c : wire) {
    // Both variables start afresh for each byte, so a half-received key has to be kept inside the
    // reader.
    PcKey k;
    bool complete = false;
    reader.Feed(static_cast<std::uint8_t>(c), k, complete);
    if (complete) got.push_back(k);
  }
  // A character key keeps no scan code: the door sees what a PC keyboard gives.
  const std::vector<PcKey> want = {{'a', 0}, {0, 0x23}, {0x0D, 0}, {0, 0x3E}, {0xFF, 0}};
  EXPECT_EQ(got, want);
}

}  // namespace
}  // namespace quiv::platform
