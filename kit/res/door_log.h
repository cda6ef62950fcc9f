// The door log (both BBS log styles) and the who-is-online activity file. Both are best
// effort: a file that cannot be opened, written or deleted loses its line and nothing else.
// The log goes to Config's LogFileName, or to LogSlice::LogPath while that holds the whole
// preset the field could not (see res_slices.h); the line layouts are in log_line.h.
#pragma once

#include <string>
#include <string_view>

#include "kit/bbsfiles/call_slices.h"
#include "kit/hostmode/host_slice.h"
#include "kit/res/res_slices.h"
#include "kit/util/door_edges.h"

namespace quiv {
// Appends one line, dated and timed in the BBS's log style, to the door log.
void WriteLog(LogSlice& log, DoorEdges& edges, const CallMode& mode, const CallRecords& records, const HostSlice& host,
              const LanguageSlice& language, std::string_view message);
// WriteLog with the date ("MM-DD-YY") and time ("hh:mm:ss") given: tests and replays.
void WriteLogAt(LogSlice& log, DoorEdges& edges, const CallMode& mode, const CallRecords& records,
                const HostSlice& host, const LanguageSlice& language, std::string_view message, std::string_view date,
                std::string_view time);
// The log file WriteLog appends to, after upper-casing and node substitution.
std::string LogFilePath(const LogSlice& log, const CallMode& mode, const CallRecords& records);

// A failure that ends the door or loses part of the call, or a fault found at start that the
// call goes on with: one log line, and the same line for standard error (a headless node has
// no screen to show it on): at once on a headless node, else once the terminal is given back.
void ReportFailure(LogSlice& log, DoorEdges& edges, const CallMode& mode, const CallRecords& records,
                   const HostSlice& host, const LanguageSlice& language, std::string_view text);

// A start that fails before the door opens (a drop file it cannot use, an argument that is
// none): its line in the log the call would have written, QUIV_LOG or QUIV.LOG in logDir, the
// drop file's directory (ending in a separator; empty when there is none to name: QUIV_LOG
// only). The node is not known yet: 1, as before USERON.BBS is read.
void LogFailedStart(LogSlice& log, DoorEdges& edges, const CallMode& mode, CallRecords& records, const HostSlice& host,
                    const LanguageSlice& language, std::string_view logDir, std::string_view line);

// Looks at once whether the log can be written (created where missing); one line for standard
// error when it cannot, the same that its first lost line would give, and only once.
void CheckLogWritable(LogSlice& log, DoorEdges& edges, const CallMode& mode, const CallRecords& records,
                      const HostSlice& host);

// Why a file that is made when missing could not be opened, in the words of the kit's
// messages to the sysop ("no such directory", "permission denied").
std::string CannotOpenReason(int dosError);

// The log before CONFIG.RA is read: QUIV_LOG when set, else QUIV.LOG in defaultDir (which
// ends in a separator), kept whole beside Config's 60-character field.
void PresetLog(LogSlice& log, CallRecords& records, std::string_view defaultDir);

// Says what the caller is doing in the who-is-online activity file (and to a monitor).
void SetActivity(LogSlice& log, const CallPaths& paths, const CallMode& mode, const CallRecords& records,
                 std::string_view text);
// Deletes the activity file.
void ClearActivity(LogSlice& log, const CallPaths& paths, const CallMode& mode, const CallRecords& records);
// The activity file's path for this node.
std::string ActivityFilePath(const CallPaths& paths, const CallMode& mode, const CallRecords& records);
}  // namespace quiv
