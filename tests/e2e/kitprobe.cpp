// kitprobe: a small door on the kit for the end-to-end tests of the foundation. It opens a
// local call by hand (no BBS needed), then does what its one argument names:
//   write     write lines through DoorOutput, then wait for Enter
//   readline  read an edited line and show it back as "Got [line]"
//   nested    end the program with EndProgram from three calls deep
//   failure   a run-time failure (201) from inside a nested call
//   throw     an uncaught exception (217)
//   wait      wait for keys until a signal ends the call
//   abort     die of SIGABRT with the terminal in raw mode
// The call's files live in the current directory: EXITINFO.BBS (written back when present)
// and QUIV.LOG.
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "kit/core/door_main.h"
#include "kit/input/key_input.h"
#include "kit/term/door_output.h"
#include "kit/term/remote_encoder.h"
#include "kit/util/program_end.h"
#include "platform/dos_file.h"

namespace {

std::string gMode;

void OpenLocalCall(quiv::DoorState& s) {
  s.DoorOpen = true;
  s.LocalMode = true;
  quiv::SetWord(s.ExitInfo.Bytes, quiv::exitinfo::TimeLimit, 1000);
  // The whole path rides in LogPath when the 60-character field cannot hold it.
  s.LogPath = s.DropDir + "QUIV.LOG";
  quiv::SetPString(s.Config.Bytes, quiv::config::LogFileName, s.LogPath);
  s.ExitInfoPath = s.DropDir + "EXITINFO.BBS";
  s.ExitInfoLoaded = quiv::platform::FileExists(s.ExitInfoPath);
  quiv::InstallDoorOutput(s);
}

void Deepest(quiv::DoorState& s) {
  quiv::WriteLn(s, "three calls deep");
  if (gMode == "nested") quiv::EndProgram(0);
  if (gMode == "failure") quiv::RunTimeError(201);
  throw std::runtime_error("probe\tfailed \xE4");
}
void Deeper(quiv::DoorState& s) { Deepest(s); }
void Deep(quiv::DoorState& s) { Deeper(s); }

void Probe(quiv::DoorState& s) {
  OpenLocalCall(s);
  quiv::WriteLn(s, "QUIV probe: ", gMode);
  if (gMode == "write") {
    quiv::WriteLn(s, "`C:Centred title");
    quiv::Write(s, "Numbers ", 42, ' ', -7);
    quiv::WriteLn(s);
    quiv::WriteLn(s, std::string(200, '='));
    quiv::SetTextColour(s, s, s, s, 14);
    quiv::SetTextBackground(s, s, s, s, 1);
    quiv::WriteLn(s, "Yellow \xC4\xC5\xC4 \xB0\xDB");
    quiv::SetTextColour(s, s, s, s, 7);
    quiv::SetTextBackground(s, s, s, s, 0);
    quiv::WriteLn(s, "Press Enter");
    quiv::ReadLn(s);
  } else if (gMode == "readline") {
    quiv::Write(s, "Your line: ");
    const std::string line = quiv::ReadLn(s);
    quiv::WriteLn(s, "Got [", line, "]");
    quiv::ReadLn(s);
  } else if (gMode == "nested" || gMode == "failure" || gMode == "throw") {
    Deep(s);
    quiv::WriteLn(s, "not reached");
  } else if (gMode == "wait") {
    quiv::WriteLn(s, "waiting for a signal");
    for (;;) quiv::GetKey(s, s, s, s, s, s);
  } else if (gMode == "abort") {
    quiv::WriteLn(s, "about to abort");
    quiv::GetKey(s, s, s, s, s, s);
    std::abort();
  }
  quiv::WriteLn(s, "probe done");
}

}  // namespace

int main(int argc, char** argv) {
  gMode = argc > 1 ? argv[1] : "write";
  return quiv::DoorMain(Probe);
}
