// The local AVATAR interpreter: collects each code (avatar_collector.h), carries it out on
// the local screen and hands it whole to the caller; ordinary text comes back to continue on
// the output road. What reaches the caller and the output channel goes through a sink, so
// the core never touches the port.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "kit/term/avatar_collector.h"
#include "kit/util/cell_screen.h"

namespace quiv {

// Where the interpreter's output goes beyond the local screen.
class AvatarSink {
 public:
  virtual ~AvatarSink() = default;
  // A whole code (or the colour lead-in of ^L) for the caller.
  virtual void SendRemote(std::string_view bytes) = 0;
  // One repetition of a ^V^Y pattern, written through the output channel (which brings it
  // back here first, so codes inside the pattern are carried out as well).
  virtual void WriteOutput(std::string_view text) = 0;
};

struct AvatarState {
  std::string AvatarBuffer;  // the code collected so far, at most 255 bytes
  // Set while a ^V^Y pattern is being written: a pattern repeat inside a pattern is dropped,
  // since nested repeats would multiply the output without bound.
  bool PatternRepeating = false;
};

// Everything the interpreter works on; cheap to make for each character.
struct AvatarContext {
  AvatarState& State;
  CellScreen& Screen;
  std::uint8_t& CurrentAttr;
  std::uint8_t& RemoteAttr;
  std::uint8_t& InsertMode;
  std::uint8_t StatusPage;  // 10: no status bar, areas may reach row 25; otherwise row 23
  AvatarSink& Sink;
};

// The text that continues on the output road for ch: ch itself, nothing (a code is being
// collected, or was carried out and sent), or the bytes of something that was no code.
std::string AvatarInterpret(AvatarContext& ctx, std::uint8_t ch);

// Carries out one whole code on the local screen (the sending is AvatarInterpret's).
void AvatarExecute(AvatarContext& ctx, std::string_view code);

}  // namespace quiv
