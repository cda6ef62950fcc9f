#include "kit/hostmode/host_mode.h"

#include <cstdlib>
#include <span>
#include <vector>

#include "kit/bbsfiles/call_slices.h"
#include "kit/hostmode/host_slice.h"
#include "kit/util/door_edges.h"
#include "platform/console.h"
#include "platform/dos_file.h"
#include "platform/fossil_driver.h"

namespace quiv {
namespace {

// Drop files are a few hundred bytes; anything this large is not one.
constexpr std::size_t kDropFileLimit = 65536;
constexpr int kLastDorInfo = 99;

// Set, even to nothing: an empty value is the sysop's mistake, which the link then names.
bool ComOneSet() { return std::getenv("QUIV_COM1") != nullptr; }

}  // namespace

std::optional<std::string> FindHostDropFile() {
  // The entry as it stands: a link to itself or a FIFO of that name is found, and then
  // refused with its reason, instead of passing for no drop file at all.
  for (const char* name : {"DOOR32.SYS", "DOOR.SYS"})
    if (platform::EntryExists(name)) return std::string(name);
  for (int n = 1; n <= kLastDorInfo; ++n) {
    const std::string name = "DORINFO" + std::to_string(n) + ".DEF";
    if (platform::EntryExists(name)) return name;
  }
  return std::nullopt;
}

std::optional<HostSetup> PrepareHostSetup(const std::string& path, std::string& error) {
  const std::optional<DropFileKind> kind = DropFileKindOf(path);
  if (!kind) {
    error = path + ": not a DOOR32.SYS, DOOR.SYS or DORINFO<n>.DEF drop file";
    return std::nullopt;
  }
  // Only a regular file is read: a FIFO would wait for ever, a directory holds no lines.
  if (const std::string why = platform::NotARegularFile(path); !why.empty()) {
    error = path + ": " + why + ", not a drop file (a regular file is expected)";
    return std::nullopt;
  }
  platform::DosFile f = platform::DosFile::Open(path, platform::Access::Read, platform::Share::DenyNone);
  if (!f.IsOpen()) {
    error = path + ": cannot be opened (DOS error " + std::to_string(f.Error()) + ")";
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes(kDropFileLimit + 1);
  const long got = f.Read(bytes);
  f.Close();
  if (got < 0) {
    error = path + ": cannot be read";
    return std::nullopt;
  }
  if (static_cast<std::size_t>(got) > kDropFileLimit) {
    error = path + ": larger than " + std::to_string(kDropFileLimit) + " bytes, not a drop file";
    return std::nullopt;
  }
  const DropFileResult read = ReadDropFile(*kind, std::span(bytes).first(static_cast<std::size_t>(got)));
  if (!read.Call) {
    error = path + (read.Error.Line > 0 ? " line " + std::to_string(read.Error.Line) : std::string()) +
            ": " + read.Error.Message;
    return std::nullopt;
  }

  HostSetup setup;
  setup.DropFile = path;
  setup.Call = *read.Call;
  HostLinkFacts facts;
  facts.ComOneSet = ComOneSet();
  if (!facts.ComOneSet) {
    const bool handle = setup.Call.Handle >= 0 && setup.Call.Handle <= 0x7FFFFFFF;
    facts.HandleIsSocket = handle && platform::IsOpenSocket(static_cast<int>(setup.Call.Handle));
    // A terminal on standard input, output or error may be the sysop's own: only one
    // passed beside them is the caller's.
    facts.HandleIsTerminal = handle && setup.Call.Handle > 2 && !facts.HandleIsSocket &&
                             platform::IsOpenTerminal(static_cast<int>(setup.Call.Handle));
    facts.StdioCanBeLink = platform::StdioCanBeCallerLink();
  }
  const HostLink link = ChooseHostLink(setup.Call, facts);
  if (!link.Error.empty()) {
    // The link's reason names the file by its kind; the sysop wants the path.
    error = path + link.Error.substr(DropFileKindName(*kind).size());
    return std::nullopt;
  }
  setup.Backend = link.Backend;
  setup.Remote = link.Remote;
  // The same for the log's note: "DORINFO<n>.DEF" is no file the sysop can find.
  if (!link.Note.empty()) setup.Notes.push_back(path + link.Note.substr(DropFileKindName(*kind).size()));
  return setup;
}

void TakeHostCall(const HostSlice& slice, CallMode& mode, CallRecords& records, DoorEdges& edges) {
  const HostSetup& host = *slice.Host;
  FillExitInfoFromHost(host.Call, records.ExitInfo, host.Remote);
  mode.Terminal.Ansi = (GetByte(records.ExitInfo.Bytes, exitinfo::Attribute) & 0x08) != 0;
  mode.Terminal.Avatar = (GetByte(records.ExitInfo.Bytes, exitinfo::Attribute2) & 0x02) != 0;
  records.ExitInfoLoaded = true;
  // One port for every host: COM1, whose QUIV_COM1 the sysop may set.
  mode.ComPortNumber = 1;
  if (host.Call.Node != 0) mode.NodeNumber = host.Call.Node;
  if (!host.Backend.empty() && !edges.FossilFactory) {
    const std::string backend = host.Backend;
    platform::Poller& poller = edges.Poller;
    edges.FossilFactory = [backend, &poller](std::uint16_t port) {
      return platform::MakeFossilDriver(port, backend, poller);
    };
  }
  for (const std::string& note : host.Notes) edges.Events->LogLine(note);
}

}  // namespace quiv
