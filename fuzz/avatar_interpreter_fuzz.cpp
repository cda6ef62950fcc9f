// The AVATAR interpreter on the output road over arbitrary bytes: codes carried out on the
// local screen, text and pattern repeats on through the local ANSI interpreter, as the output
// channel does it. The first byte picks the status page (bar shown or off) and insert mode.
// The sanitizers watch the screen buffer; a held code past 255 bytes, a cursor outside the
// window or a pattern repeat left running aborts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "kit/term/ansi_interpreter.h"
#include "kit/term/avatar_interpreter.h"

namespace {

class Road final : public quiv::AvatarSink {
 public:
  explicit Road(std::uint8_t options)
      : insert_(options & 1), ctx_{avatar_, screen_, current_, remote_, insert_,
                                   static_cast<std::uint8_t>(options & 2 ? 10 : 3), *this} {
    if (!(options & 2)) screen_.Window(1, 1, 80, 23);
  }
  void SendRemote(std::string_view bytes) override { sent_ += bytes.size(); }
  void WriteOutput(std::string_view text) override { Write(text); }
  void Write(std::string_view text) {
    for (char c : text) {
      const std::string out = quiv::AvatarInterpret(ctx_, static_cast<std::uint8_t>(c));
      if (out.size() > quiv::kAvatarBufferSize) std::abort();
      sent_ += out.size();
      quiv::AnsiInterpreter(ansi_, screen_, current_, remote_, insert_)
          .Feed({reinterpret_cast<const std::uint8_t*>(out.data()), out.size()});
      if (avatar_.AvatarBuffer.size() >= quiv::kAvatarBufferSize) std::abort();
    }
  }
  void Check() const {
    if (avatar_.PatternRepeating) std::abort();
    if (screen_.CursorX() < screen_.WindowLeft() || screen_.CursorX() > screen_.WindowRight() ||
        screen_.CursorY() < screen_.WindowTop() || screen_.CursorY() > screen_.WindowBottom())
      std::abort();
  }

 private:
  quiv::AvatarState avatar_;
  quiv::AnsiState ansi_;
  quiv::CellScreen screen_;
  std::uint8_t current_ = 0x07, remote_ = 0x07, insert_;
  quiv::AvatarContext ctx_;
  std::size_t sent_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  Road road(data[0]);
  road.Write(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  road.Check();
  return 0;
}
