#include "kit/res/door_log.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <span>
#include <utility>

#include "kit/bbsfiles/call_slices.h"
#include "kit/hostmode/host_slice.h"
#include "kit/res/formatting.h"
#include "kit/res/log_line.h"
#include "kit/res/res_slices.h"
#include "kit/util/door_edges.h"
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
void SayFailureLinesWhenHeadless(DoorEdges& edges, const HostSlice& host);

void TellLogTrouble(LogSlice& log, DoorEdges& edges, const HostSlice& host, const std::string& path,
                    const std::string& reason) {
  if (log.LogTroubleTold) return;
  log.LogTroubleTold = true;
  edges.End.FailureLines.push_back("the log " + platform::ShownPath(path) + " cannot be opened (" + reason +
                               "); QUIV_LOG names one the door may write");
  SayFailureLinesWhenHeadless(edges, host);
}

// A headless node draws nothing on standard error, so its lines are said as they come; with
// a sysop's terminal they wait until it is given back (they would be wiped with the door's
// screen). Never on the caller's link.
void SayFailureLinesWhenHeadless(DoorEdges& edges, const HostSlice& host) {
  if (edges.End.ProgramName.empty() || (edges.Console && !edges.Console->IsHeadless())) return;
  if (platform::IsCallersLink(STDERR_FILENO, host.Host ? host.Host->Backend : std::string())) return;
  for (; edges.End.FailureLinesSaid < edges.End.FailureLines.size(); ++edges.End.FailureLinesSaid)
    std::fprintf(stderr, "%s: %s\n", edges.End.ProgramName.c_str(),
                 edges.End.FailureLines[edges.End.FailureLinesSaid].c_str());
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

std::string LogFilePath(const LogSlice& log, const CallMode& mode, const CallRecords& records) {
  if (!log.LogOverride.empty()) return LogOverrideFor(log.LogOverride, mode.NodeNumber);
  std::string name = GetPString(records.Config.Bytes, config::LogFileName);
  // The field holds what fits of the preset; while it still does, the whole preset counts.
  if (!log.LogPath.empty() && name == std::string_view(log.LogPath).substr(0, config::LogFileName.Size - 1u))
    name = log.LogPath;
  return LogFileFor(name, mode.NodeNumber);
}

void WriteLogAt(LogSlice& log, DoorEdges& edges, const CallMode& mode, const CallRecords& records,
                const HostSlice& host, const LanguageSlice& language, std::string_view message, std::string_view date,
                std::string_view time) {
  const std::string path = LogFilePath(log, mode, records);
  if (path.empty()) return;
  const std::string date6 = FormatDate(language, records, date, 4).substr(0, 6);
  const std::string line =
      LogLine(GetByte(records.Config.Bytes, config::LogStyle), date6, time, mode.NodeNumber, message);
  // Appending only: an existing log that refuses to open for writing is never recreated.
  platform::DosFile file = platform::DosFile::OpenAppend(path);
  if (!file.IsOpen()) TellLogTrouble(log, edges, host, path, CannotOpenReason(file.Error()));
  WriteBestEffort(std::move(file), line);
}

void WriteLog(LogSlice& log, DoorEdges& edges, const CallMode& mode, const CallRecords& records, const HostSlice& host,
              const LanguageSlice& language, std::string_view message) {
  const platform::DateTime now = edges.Clock->Now();
  WriteLogAt(log, edges, mode, records, host, language, message, DateString(now), TimeString(now, true, false));
}

void LogFailedStart(LogSlice& log, DoorEdges& edges, const CallMode& mode, CallRecords& records, const HostSlice& host,
                    const LanguageSlice& language, std::string_view logDir, std::string_view line) {
  PresetLog(log, records, logDir);
  if (logDir.empty() && log.LogOverride.empty()) return;
  // The start's one line is on standard error already; a log that cannot take it adds none.
  log.LogTroubleTold = true;
  WriteLog(log, edges, mode, records, host, language, line);
}

void CheckLogWritable(LogSlice& log, DoorEdges& edges, const CallMode& mode, const CallRecords& records,
                      const HostSlice& host) {
  const std::string path = LogFilePath(log, mode, records);
  if (path.empty()) return;
  if (const std::string why = platform::WriteRefusal(path, true); !why.empty())
    TellLogTrouble(log, edges, host, path, why);
}

void ReportFailure(LogSlice& log, DoorEdges& edges, const CallMode& mode, const CallRecords& records,
                   const HostSlice& host, const LanguageSlice& language, std::string_view text) {
  WriteLog(log, edges, mode, records, host, language, text);
  edges.End.FailureLines.emplace_back(text);
  SayFailureLinesWhenHeadless(edges, host);
}

void PresetLog(LogSlice& log, CallRecords& records, std::string_view defaultDir) {
  const char* fromEnv = std::getenv("QUIV_LOG");
  log.LogOverride = fromEnv ? fromEnv : "";
  log.LogPath = std::string(defaultDir) + "QUIV.LOG";
  SetPString(records.Config.Bytes, config::LogFileName, log.LogPath);
}

std::string ActivityFilePath(const CallPaths& paths, const CallMode& mode, const CallRecords& records) {
  return ActivityFileFor(GetPString(records.Config.Bytes, config::SemPath), paths.SystemDir, mode.NodeNumber);
}

void SetActivity(LogSlice& log, const CallPaths& paths, const CallMode& mode, const CallRecords& records,
                 std::string_view text) {
  log.ActivityText = std::string(text.substr(0, kActivityTextMax));
  if (GetByte(records.Config.Bytes, config::MultiLine) == 0) return;
  const std::string line = std::string(text.substr(0, kActivityTextMax)) + "\r\n";
  WriteBestEffort(platform::DosFile::Open(ActivityFilePath(paths, mode, records), platform::Access::Write,
                                          platform::Share::Compat, true),
                  line);
}

void ClearActivity(LogSlice& log, const CallPaths& paths, const CallMode& mode, const CallRecords& records) {
  log.ActivityText.clear();
  (void)platform::DeleteFile(ActivityFilePath(paths, mode, records));
}

}  // namespace quiv
