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
  s.Mode.DoorOpen = true;
  s.Mode.LocalMode = true;
  quiv::SetWord(s.Records.ExitInfo.Bytes, quiv::exitinfo::TimeLimit, 1000);
  // The whole path rides in LogPath when the 60-character field cannot hold it.
  s.Log.LogPath = s.Paths.DropDir + "QUIV.LOG";
  quiv::SetPString(s.Records.Config.Bytes, quiv::config::LogFileName, s.Log.LogPath);
  s.Paths.ExitInfoPath = s.Paths.DropDir + "EXITINFO.BBS";
  s.Records.ExitInfoLoaded = quiv::platform::FileExists(s.Paths.ExitInfoPath);
  quiv::InstallDoorOutput(s.Channels);
}

void Deepest(quiv::DoorState& s) {
  quiv::WriteLn(s.Channels, "three calls deep");
  if (gMode == "nested") quiv::EndProgram(0);
  if (gMode == "failure") quiv::RunTimeError(201);
  throw std::runtime_error("probe\tfailed \xE4");
}
void Deeper(quiv::DoorState& s) { Deepest(s); }
void Deep(quiv::DoorState& s) { Deeper(s); }

void Probe(quiv::DoorState& s) {
  OpenLocalCall(s);
  quiv::WriteLn(s.Channels, "QUIV probe: ", gMode);
  if (gMode == "write") {
    quiv::WriteLn(s.Channels, "`C:Centred title");
    quiv::Write(s.Channels, "Numbers ", 42, ' ', -7);
    quiv::WriteLn(s.Channels);
    quiv::WriteLn(s.Channels, std::string(200, '='));
    quiv::SetTextColour(s.Mode, s.Link, s.Term, s.Edges, 14);
    quiv::SetTextBackground(s.Mode, s.Link, s.Term, s.Edges, 1);
    quiv::WriteLn(s.Channels, "Yellow \xC4\xC5\xC4 \xB0\xDB");
    quiv::SetTextColour(s.Mode, s.Link, s.Term, s.Edges, 7);
    quiv::SetTextBackground(s.Mode, s.Link, s.Term, s.Edges, 0);
    quiv::WriteLn(s.Channels, "Press Enter");
    quiv::ReadLn(s.Channels);
  } else if (gMode == "readline") {
    quiv::Write(s.Channels, "Your line: ");
    const std::string line = quiv::ReadLn(s.Channels);
    quiv::WriteLn(s.Channels, "Got [", line, "]");
    quiv::ReadLn(s.Channels);
  } else if (gMode == "nested" || gMode == "failure" || gMode == "throw") {
    Deep(s);
    quiv::WriteLn(s.Channels, "not reached");
  } else if (gMode == "wait") {
    quiv::WriteLn(s.Channels, "waiting for a signal");
    for (;;) quiv::GetKey(s.OwnKeys);
  } else if (gMode == "abort") {
    quiv::WriteLn(s.Channels, "about to abort");
    quiv::GetKey(s.OwnKeys);
    std::abort();
  }
  quiv::WriteLn(s.Channels, "probe done");
}

}  // namespace

int main(int argc, char** argv) {
  gMode = argc > 1 ? argv[1] : "write";
  return quiv::DoorMain(Probe);
}
