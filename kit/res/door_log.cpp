#include "kit/res/door_log.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <span>
#include <utility>

#include "kit/res/formatting.h"
#include "kit/res/log_line.h"
#include "kit/util/screen_helpers.h"
#include "kit/util/strings.h"
#include "platform/console.h"
#include "platform/dos_file.h"
#include "platform/fossil_driver.h"

namespace quiv {

namespace {
std::span<const std::uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The one place where the log and the activity file drop their errors: the BBS does not
// need our trace badly enough to stop a caller's door over a full or read-only disk. Each
// DosFile carries its own error, so nothing is left pending for the next file access.
void WriteBestEffort(platform::DosFile file, std::string_view text) {
  if (!file.IsOpen()) return;
  (void)file.Write(AsBytes(text));
  file.Close();
}

// A lost log is said once on standard error, with the other failures the sysop must hear
// of (after the terminal is given back, never on the caller's link).
void SayFailureLinesWhenHeadless(ResState& s);

void TellLogTrouble(ResState& s, const std::string& path, const std::string& reason) {
  if (s.LogTroubleTold) return;
  s.LogTroubleTold = true;
  s.FailureLines.push_back("the log " + platform::ShownPath(path) + " cannot be opened (" + reason +
                           "); QUIV_LOG names one the door may write");
  SayFailureLinesWhenHeadless(s);
}

// A headless node draws nothing on standard error, so its lines are said as they come; with
// a sysop's terminal they wait until it is given back (they would be wiped with the door's
// screen). Never on the caller's link.
void SayFailureLinesWhenHeadless(ResState& s) {
  if (s.ProgramName.empty() || (s.Console && !s.Console->IsHeadless())) return;
  if (platform::IsCallersLink(STDERR_FILENO, s.Host ? s.Host->Backend : std::string())) return;
  for (; s.FailureLinesSaid < s.FailureLines.size(); ++s.FailureLinesSaid)
    std::fprintf(stderr, "%s: %s\n", s.ProgramName.c_str(), s.FailureLines[s.FailureLinesSaid].c_str());
  std::fflush(stderr);
}
}  // namespace

std::string CannotOpenReason(int dosError) {
  switch (dosError) {
    case platform::kDosFileNotFound:  // created if missing: only its directory can be
    case platform::kDosPathNotFound: return "no such directory";
    case platform::kDosAccessDenied: return "permission denied";
    case platform::kDosSharingViolation: return "locked by another program";
    default: return "DOS error " + std::to_string(dosError);
  }
}

std::string LogFilePath(const ResState& s) {
  if (!s.LogOverride.empty()) return LogOverrideFor(s.LogOverride, s.NodeNumber);
  std::string name = GetPString(s.Config.Bytes, config::LogFileName);
  // The field holds what fits of the preset; while it still does, the whole preset counts.
  if (!s.LogPath.empty() && name == std::string_view(s.LogPath).substr(0, config::LogFileName.Size - 1u))
    name = s.LogPath;
  return LogFileFor(name, s.NodeNumber);
}

void WriteLogAt(ResState& s, std::string_view message, std::string_view date, std::string_view time) {
  const std::string path = LogFilePath(s);
  if (path.empty()) return;
  const std::string date6 = FormatDate(s, date, 4).substr(0, 6);
  const std::string line =
      LogLine(GetByte(s.Config.Bytes, config::LogStyle), date6, time, s.NodeNumber, message);
  // Appending only: an existing log that refuses to open for writing is never recreated.
  platform::DosFile file = platform::DosFile::OpenAppend(path);
  if (!file.IsOpen()) TellLogTrouble(s, path, CannotOpenReason(file.Error()));
  WriteBestEffort(std::move(file), line);
}

void WriteLog(ResState& s, std::string_view message) {
  const platform::DateTime now = s.Clock->Now();
  WriteLogAt(s, message, DateString(now), TimeString(now, true, false));
}

void LogFailedStart(ResState& s, std::string_view logDir, std::string_view line) {
  PresetLog(s, logDir);
  if (logDir.empty() && s.LogOverride.empty()) return;
  // The start's one line is on standard error already; a log that cannot take it adds none.
  s.LogTroubleTold = true;
  WriteLog(s, line);
}

void CheckLogWritable(ResState& s) {
  const std::string path = LogFilePath(s);
  if (path.empty()) return;
  if (const std::string why = platform::WriteRefusal(path, true); !why.empty()) TellLogTrouble(s, path, why);
}

void ReportFailure(ResState& s, std::string_view text) {
  WriteLog(s, text);
  s.FailureLines.emplace_back(text);
  SayFailureLinesWhenHeadless(s);
}

void PresetLog(ResState& s, std::string_view defaultDir) {
  const char* log = std::getenv("QUIV_LOG");
  s.LogOverride = log ? log : "";
  s.LogPath = std::string(defaultDir) + "QUIV.LOG";
  SetPString(s.Config.Bytes, config::LogFileName, s.LogPath);
}

std::string ActivityFilePath(const ResState& s) {
  return ActivityFileFor(GetPString(s.Config.Bytes, config::SemPath), s.SystemDir, s.NodeNumber);
}

void SetActivity(ResState& s, std::string_view text) {
  s.ActivityText = std::string(text.substr(0, kActivityTextMax));
  if (GetByte(s.Config.Bytes, config::MultiLine) == 0) return;
  const std::string line = std::string(text.substr(0, kActivityTextMax)) + "\r\n";
  WriteBestEffort(
      platform::DosFile::Open(ActivityFilePath(s), platform::Access::Write, platform::Share::Compat, true),
      line);
}

void ClearActivity(ResState& s) {
  s.ActivityText.clear();
  (void)platform::DeleteFile(ActivityFilePath(s));
}

}  // namespace quiv
