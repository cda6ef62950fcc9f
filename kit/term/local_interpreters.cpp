// The kit's side of the two interpreters: their state lives in ScreenSlice, codes go to the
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
  DoorAvatarSink(const CallMode& mode, LinkSlice& link, OutputSlice& out) : mode_(mode), link_(link), out_(out) {}
  void SendRemote(std::string_view bytes) override { SendRemoteString(mode_, link_, bytes); }
  void WriteOutput(std::string_view text) override { Write(out_, text); }

 private:
  const CallMode& mode_;
  LinkSlice& link_;
  OutputSlice& out_;
};

}  // namespace

std::string AvatarCollect(const CallMode& mode, const CallRecords& records, LinkSlice& link, ScreenSlice& screen,
                          OutputSlice& out, DoorEdges& edges, std::uint8_t ch) {
  // The common case first: no code under way and ch starts none.
  if (screen.Avatar.AvatarBuffer.empty() && !StartsAvatarCode(ch))
    return std::string(1, static_cast<char>(ch));
  DoorAvatarSink sink(mode, link, out);
  // A whole code works on the screen, the colours and insert mode in place: the output kept
  // for the screen is drawn first, and while it runs. Gathering one, or handing on a ^V that
  // began none, touches nothing.
  std::string probe = screen.Avatar.AvatarBuffer;
  const bool whole = AvatarFeed(probe, ch) == AvatarStep::Complete;
  LocalMirror::DrawNow now(screen.Mirror);
  const auto byte = [whole](HeldByte& b) -> std::uint8_t& { return whole ? b.Ref() : b.Unsynced(); };
  AvatarContext ctx{screen.Avatar, edges.Screen, byte(edges.CurrentAttr), byte(screen.RemoteAttr),
                    byte(screen.InsertMode), StatusPage(records), sink};
  return AvatarInterpret(ctx, ch);
}

void AnsiLocalChar(ScreenSlice& screen, DoorEdges& edges, std::uint8_t ch) { ShowLocal(screen, edges, {&ch, 1}); }

void AnsiLocalText(ScreenSlice& screen, DoorEdges& edges, std::string_view text) {
  ShowLocal(screen, edges, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

}  // namespace quiv
