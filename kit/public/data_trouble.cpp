/*
 * Picks the data directory, tests it for writing and reports trouble to the sysop. CheckDataDir
 * and TellSharedFileTrouble both report through Tell, whose session flag lets one line through. A
 * check asked for before the door opens only sets DataDirAsked; NoteDoorOpened then runs it.
 */
#include "kit/public/data_trouble.h"

#include <cstdlib>

#include "kit/res/door_log.h"
#include "platform/dos_file.h"

namespace quiv::detail {
namespace {

constexpr std::string_view kWhatToSet = "set QUIV_DATA to a directory every node shares and the BBS's user may write";

bool NamedBySysop() {
  const char* named = std::getenv("QUIV_DATA");
  return named && *named;
}

void Tell(DoorSession& session, const std::string& line) {
  if (session.DataTroubleTold) return;
  session.DataTroubleTold = true;
  ReportFailure(session.State.Log, session.State.Edges, session.State.Mode, session.State.Records,
                session.State.HostMode, session.State.Language, line);
}

}  // namespace

std::string DataDirOf(const DoorSession& session) {
  if (!NamedBySysop()) return session.State.Paths.HomeDir;
  std::string dir = std::getenv("QUIV_DATA");
  // NamedBySysop has ruled out an empty value, so back() has a character to read.
  if (dir.back() != '/') dir += '/';
  return dir;
}

void CheckDataDir(DoorSession& session) {
  if (session.DataDirChecked) return;
  // DataDirChecked stays false on this path, or the later call would skip the test.
  if (!session.State.Mode.DoorOpen) {
    session.DataDirAsked = true;
    return;
  }
  session.DataDirChecked = true;
  const std::string dir = DataDirOf(session);
  const std::string why = platform::DirectoryWriteRefusal(dir);
  if (why.empty()) return;
  std::string shown = platform::ShownPath(dir);
  // The size test keeps a lone "/" from being shown as nothing.
  if (shown.size() > 1 && shown.back() == '/') shown.pop_back();
  Tell(session, "the data directory " + shown + (NamedBySysop() ? " (QUIV_DATA)" : " (beside the program)") +
                    " cannot be written (" + why + "); " + std::string(kWhatToSet));
}

void NoteDoorOpened(DoorSession& session) {
  if (session.DataDirAsked) CheckDataDir(session);
}

void TellSharedFileTrouble(DoorSession& session, std::string_view path, std::string_view what,
                           std::string_view reason) {
  Tell(session, "the shared file " + platform::ShownPath(path) + " cannot be " + std::string(what) + " (" +
                    std::string(reason) + ")");
}

}  // namespace quiv::detail
