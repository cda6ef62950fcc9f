#include "kit/res/start_checks.h"

#include <cstdlib>
#include <string>

#include "kit/bbsfiles/call_slices.h"
#include "kit/hostmode/host_slice.h"
#include "kit/res/door_log.h"
#include "kit/res/res_slices.h"
#include "kit/util/door_edges.h"
#include "platform/dos_file.h"

namespace quiv {

namespace {
// A shown path (absolute, '/') split into its directory and its name.
struct PathParts {
  std::string Directory;
  std::string Name;
};
PathParts PartsOf(const std::string& shown) {
  const std::size_t slash = shown.rfind('/');
  if (slash == std::string::npos) return {".", shown};
  return {slash == 0 ? "/" : shown.substr(0, slash), shown.substr(slash + 1)};
}
}  // namespace

void CheckWriteBack(LogSlice& log, DoorEdges& edges, const CallPaths& paths, const CallMode& mode,
                    const CallRecords& records, const HostSlice& host, const LanguageSlice& language) {
  // First, so that a line below that the log cannot take is said on standard error once.
  CheckLogWritable(log, edges, mode, records, host);
  if (host.Host) {
    // A RemoteAccess node started without RA looks like a host's: its DORINFO1.DEF is taken
    // as the drop file, and the caller's record stays as the BBS left it.
    const char* ra = std::getenv("RA");
    const std::string exitInfo = paths.DropDir + "EXITINFO.BBS";
    if (!(ra && *ra) && platform::FileExists(exitInfo)) {
      // Directory named once: the line must fit the log's 255 characters with a long path.
      const PathParts record = PartsOf(platform::ShownPath(exitInfo));
      ReportFailure(log, edges, mode, records, host, language,
                    "RA is not set: " + PartsOf(platform::ShownPath(host.Host->DropFile)).Name +
                        " is taken as a host's drop file and " + record.Name + " in " + record.Directory +
                        " is not written back (set RA to the RemoteAccess system directory)");
    }
    return;
  }
  if (!records.ExitInfoLoaded) return;
  if (const std::string why = platform::WriteRefusal(paths.ExitInfoPath, false); !why.empty())
    ReportFailure(log, edges, mode, records, host, language,
                  "EXITINFO.BBS cannot be written back: " + platform::ShownPath(paths.ExitInfoPath) + ": " + why +
                      "; the caller's record will not reach the BBS");
}

}  // namespace quiv
