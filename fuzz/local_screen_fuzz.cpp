// The local screen's interpreters on their own, over arbitrary bytes: the AVATAR collector's
// bookkeeping, the AVATAR interpreter (pattern repeats fed back through it as the output
// channel would), and the ANSI interpreter, in a window the first bytes choose. Faults: a
// crash, a collected code past its buffer, a cursor outside the window, output that grows
// without bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "kit/term/ansi_interpreter.h"
#include "kit/term/avatar_collector.h"
#include "kit/term/avatar_interpreter.h"
#include "kit/util/cell_screen.h"

namespace {

using namespace quiv;

void CheckCursor(const CellScreen& screen) {
  if (screen.CursorX() < screen.WindowLeft() || screen.CursorX() > screen.WindowRight() ||
      screen.CursorY() < screen.WindowTop() || screen.CursorY() > screen.WindowBottom()) {
    std::abort();
  }
}

class FeedBack final : public AvatarSink {
 public:
  std::size_t Sent = 0;
  AvatarContext* Ctx = nullptr;
  AnsiInterpreter* Ansi = nullptr;
  std::size_t Depth = 0;

  void SendRemote(std::string_view bytes) override { Sent += bytes.size(); }
  void WriteOutput(std::string_view text) override {
    if (++Depth > 4) std::abort();  // a repeat inside a repeat must have been dropped
    for (const char c : text) Road(static_cast<std::uint8_t>(c));
    --Depth;
  }
  void Road(std::uint8_t ch) {
    for (const char c : AvatarInterpret(*Ctx, ch)) Ansi->Feed(static_cast<std::uint8_t>(c));
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  // The collector alone: its buffer never holds more than one code's worth.
  std::string buffer;
  for (std::size_t i = 4; i < size; ++i) {
    const AvatarStep step = AvatarFeed(buffer, data[i]);
    if (buffer.size() > kAvatarBufferSize) std::abort();
    if (step == AvatarStep::PassOn && !buffer.empty()) std::abort();
    if (step == AvatarStep::Complete || step == AvatarStep::NotAvatar) buffer.clear();
  }

  CellScreen screen;
  screen.Window(1 + data[0] % 80, 1 + data[1] % 25, 1 + data[2] % 80, 1 + data[3] % 25);
  std::uint8_t current = 0x07, remote = 0x07, insert = data[3] & 0x80 ? 1 : 0;
  AnsiState ansiState;
  AnsiInterpreter ansi(ansiState, screen, current, remote, insert);
  AvatarState avatarState;
  FeedBack sink;
  AvatarContext ctx{avatarState, screen, current, remote, insert,
                    static_cast<std::uint8_t>(data[2] & 1 ? 10 : 1), sink};
  sink.Ctx = &ctx;
  sink.Ansi = &ansi;
  for (std::size_t i = 4; i < size; ++i) {
    sink.Road(data[i]);
    CheckCursor(screen);
  }
  // Straight ANSI too, so sequences AVATAR would have taken reach the ANSI interpreter.
  AnsiState plain;
  AnsiInterpreter direct(plain, screen, current, remote, insert);
  direct.Feed(std::span<const std::uint8_t>(data + 4, size - 4));
  CheckCursor(screen);
  return 0;
}
