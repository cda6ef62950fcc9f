// The screen's slices of the door's state: the colours and the local interpreters' states, and the standard text
// channels with the fixed texts of the output.
#pragma once

#include <cstdint>
#include <string>

#include "kit/term/ansi_interpreter.h"
#include "kit/term/avatar_interpreter.h"
#include "kit/term/local_mirror.h"
#include "kit/term/text_channel.h"

namespace quiv {

class OutputRoad;

struct ScreenSlice {
  // Held, as CurrentAttr: the local screen may still owe them output.
  HeldByte RemoteAttr = 7;
  HeldByte InsertMode = 0;
  // Local ANSI interpreter: AnsiEscActive, AnsiParamIndex, AnsiParams, SavedCursor*
  AnsiState Ansi;
  // Local AVATAR interpreter: AvatarBuffer
  AvatarState Avatar;
  // The local screen's cells, held back while nobody looks (kit/term/local_mirror.h).
  LocalMirror Mirror;
};

// Input and Output are the standard channels: the local console's until InstallDoorOutput,
// then DoorOutput's (DoorState starts them as the local console's).
struct OutputSlice {
  TextChannel Input;
  TextChannel Output;
  TextChannel SavedInput;
  TextChannel LocalConsole;
  bool OutputInstalled = false;  // set by InstallDoorOutput, cleared by the restore
  // The road the door's channels write to and read lines from (kit/term/output_road.h):
  // built by the door's assembly, which sets it before any channel is used.
  OutputRoad* Road = nullptr;
  std::string ShellEnterText;
  std::string ShellLeaveText;
};

}  // namespace quiv
