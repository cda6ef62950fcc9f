// The monitor's frame decoder over arbitrary bytes, as whatever listens at the socket path
// might send them. Checks that the cursor stays on the screen, that the bytes fed whole or
// cut in two give the same screen, and that the screen they made, sent on through the
// encoder as a whole frame and then a diff, arrives exactly.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/monitor_protocol.h"

namespace {
using quiv::platform::MonitorCells;
using quiv::platform::MonitorFrameDecoder;
using quiv::platform::MonitorFrameEncoder;

void CheckCursor(const MonitorFrameDecoder& d) {
  if (d.CursorX() < 1 || d.CursorX() > 80 || d.CursorY() < 1 || d.CursorY() > 25) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  MonitorFrameDecoder whole;
  whole.Feed(bytes);
  CheckCursor(whole);

  const std::size_t cut = size > 0 ? data[0] % (size + 1) : 0;
  MonitorFrameDecoder split;
  split.Feed(bytes.first(cut));
  split.Feed(bytes.subspan(cut));
  CheckCursor(split);
  if (split.Cells() != whole.Cells() || split.CursorX() != whole.CursorX()) std::abort();

  // The screen the fuzzed bytes made, sent through the encoder, arrives exactly.
  MonitorFrameEncoder enc;
  MonitorFrameDecoder fresh;
  const std::string first = enc.Frame(whole.Cells(), whole.CursorX(), whole.CursorY());
  fresh.Feed({reinterpret_cast<const std::uint8_t*>(first.data()), first.size()});
  MonitorCells next = whole.Cells();
  for (std::size_t i = 0; i < size; ++i) next[(data[i] * 31u + i) % next.size()] ^= data[i];
  const std::string diff = enc.Frame(next, 1, 1);
  fresh.Feed({reinterpret_cast<const std::uint8_t*>(diff.data()), diff.size()});
  if (fresh.Cells() != next) std::abort();
  return 0;
}
