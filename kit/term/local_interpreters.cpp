// The kit's side of the two interpreters: their state lives in TermState, codes go to the
// caller through the port layer and pattern repeats through the output channel.
#include "kit/term/local_interpreters.h"

#include "kit/comm/fossil.h"
#include "kit/term/avatar_collector.h"
#include "kit/term/door_output.h"
#include "kit/term/local_mirror.h"

namespace quiv {

namespace {

class DoorAvatarSink final : public AvatarSink {
 public:
  explicit DoorAvatarSink(TermState& s) : s_(s) {}
  void SendRemote(std::string_view bytes) override { SendRemoteString(s_, s_, bytes); }
  void WriteOutput(std::string_view text) override { Write(s_, text); }

 private:
  TermState& s_;
};

}  // namespace

std::string AvatarCollect(TermState& s, std::uint8_t ch) {
  // The common case first: no code under way and ch starts none.
  if (s.Avatar.AvatarBuffer.empty() && !StartsAvatarCode(ch))
    return std::string(1, static_cast<char>(ch));
  DoorAvatarSink sink(s);
  // A whole code works on the screen, the colours and insert mode in place: the output kept
  // for the screen is drawn first, and while it runs. Gathering one, or handing on a ^V that
  // began none, touches nothing.
  std::string probe = s.Avatar.AvatarBuffer;
  const bool whole = AvatarFeed(probe, ch) == AvatarStep::Complete;
  LocalMirror::DrawNow now(s.Mirror);
  const auto byte = [whole](HeldByte& b) -> std::uint8_t& { return whole ? b.Ref() : b.Unsynced(); };
  AvatarContext ctx{s.Avatar, s.Screen, byte(s.CurrentAttr), byte(s.RemoteAttr), byte(s.InsertMode),
                    StatusPage(s), sink};
  return AvatarInterpret(ctx, ch);
}

void AnsiLocalChar(TermState& s, std::uint8_t ch) { ShowLocal(s, {&ch, 1}); }

void AnsiLocalText(TermState& s, std::string_view text) {
  ShowLocal(s, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

}  // namespace quiv
