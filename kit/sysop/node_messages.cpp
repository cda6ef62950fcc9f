/*
 * Finds the node's message file, reads it whole, prints it line by line and deletes it before
 * clearing the screen.
 */
#include "kit/sysop/node_messages.h"

#include <array>

#include "kit/bbsfiles/call_slices.h"
#include "kit/comm/link_slice.h"
#include "kit/input/input_slices.h"
#include "kit/input/key_input.h"
#include "kit/term/door_output.h"
#include "kit/term/remote_encoder.h"
#include "kit/term/term_slices.h"
#include "kit/util/door_edges.h"
#include "kit/util/dos_text.h"
#include "kit/util/program_end.h"
#include "kit/util/strings.h"
#include "platform/dos_file.h"

namespace quiv {
namespace {

constexpr int kDiskReadError = 100;
constexpr char kWaitForEnter = '\x01';  // ^A

}  // namespace

std::string NodeMessagePath(const CallPaths& paths, const CallMode& mode, const CallRecords& records) {
  const std::string sem = GetPString(records.Config.Bytes, config::SemPath);
  // An empty semaphore path falls back to SystemDir; node 3 then reads NODE3.RA there.
  const std::string dir = sem.empty() ? paths.SystemDir : AddBackslash(sem);
  return dir + "NODE" + IntToStr(mode.NodeNumber) + ".RA";
}

void ShowNodeMessages(const KeyParts& input, const CallPaths& paths, ScreenSlice& screen, OutputSlice& out) {
  if (GetByte(input.Records.Config.Bytes, config::MultiLine) == 0) return;
  const std::string path = NodeMessagePath(paths, input.Mode, input.Records);
  platform::DosFile f = platform::DosFile::Open(path, platform::Access::Read, platform::Share::Compat);
  if (!f.IsOpen()) return;  // no message: the usual case

  std::string text;
  std::array<std::uint8_t, 4096> buf{};
  for (;;) {
    const long n = f.Read(buf);
    // A negative count is a failed read, zero the end of the file; only the first is an error.
    if (n < 0) RunTimeError(kDiskReadError);
    if (n == 0) break;
    text.append(reinterpret_cast<const char*>(buf.data()), static_cast<std::size_t>(n));
  }
  // Lines longer than a string holds are shown whole: nothing of a message is dropped.
  for (const std::string& line : DosTextLines(text)) {
    for (char c : line) {
      // The ^A itself is not printed: the text stops at that point until Enter, and a line may
      // hold several.
      if (c == kWaitForEnter) WaitForKeyIn(input, "\r");
      else Write(out, c);
    }
    WriteLn(out);
  }
  f.Close();
  // The file has to be gone before the screen clear below, as messages are looked for at screen
  // clears and this one would turn up again. If deleting fails, the error depends on whether the
  // file is still there.
  if (!platform::DeleteFile(path))
    RunTimeError(platform::FileExists(path) ? platform::kDosAccessDenied : platform::kDosFileNotFound);
  ClearScreen(input.Mode, input.Link, screen, out, input.Edges);
}

}  // namespace quiv
