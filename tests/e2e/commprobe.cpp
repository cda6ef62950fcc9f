// commprobe: a small door on the kit's port layer for the caller-link e2e tests. It opens
// COM1 (QUIV_COM1 picks the backend), greets, echoes every key as "got XX" until q, then
// sends a large block and ends through the exit handler, which drains and releases.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kit/bbsfiles/exit_info_layout.h"
#include "kit/comm/fossil.h"
#include "kit/core/kit_init.h"
#include "kit/input/multitasker.h"
#include "kit/util/program_end.h"
#include "kit/util/strings.h"

namespace {
constexpr int kBlockLines = 40000;

void Probe(quiv::DoorState& s) {
  quiv::SetPString(s.Records.ExitInfo.Bytes, quiv::exitinfo::UserName, "Probe Caller");
  s.Mode.ComPortNumber = 1;
  s.Mode.LocalMode = false;
  quiv::OpenDoorPort(s.Mode, s.Records, s.Link, s.Edges);
  s.Mode.DoorOpen = true;
  quiv::SendRemoteString(s.Mode, s.Link, "HELLO \xFF\r\n\x1B[1;33mcolour\x1B[0m\r\n");
  // A program run from here finds the call where QUIV_COM1 now points.
  if (const char* v = std::getenv("QUIV_COM1")) std::fprintf(stderr, "QUIV_COM1=%s\n", v);
  for (;;) {
    if (!quiv::CarrierPresent(s.Link)) {
      std::fputs("carrier lost\n", stderr);
      quiv::EndProgram(0);
    }
    if (!quiv::RemoteCharReady(s.Mode, s.Link)) {
      quiv::ReleaseTimeSlice(s.Edges);
      continue;
    }
    const std::uint8_t ch = quiv::ReceiveRemoteChar(s.Mode, s.Link);
    if (ch == 'q') break;
    quiv::SendRemoteString(s.Mode, s.Link, "got " + quiv::HexByte(ch) + "\r\n");
  }
  for (int i = 0; i < kBlockLines; ++i)
    quiv::SendRemoteString(s.Mode, s.Link,
                           "\x1B[1;3" + std::to_string(i % 8) + "mline " + std::to_string(i) + " \xFF\r\n");
  std::fputs("draining\n", stderr);
}
}  // namespace

int main(int, char** argv) {
  quiv::DoorState s;
  const int code = quiv::RunDoor(s, argv[0], Probe);
  for (const std::string& line : s.Edges.End.FailureLines) std::fprintf(stderr, "%s\n", line.c_str());
  std::fputs("released\n", stderr);
  return code;
}
