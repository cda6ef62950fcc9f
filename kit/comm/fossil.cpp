#include "kit/comm/fossil.h"

#include "kit/bbsfiles/call_slices.h"
#include "kit/bbsfiles/config_layout.h"
#include "kit/bbsfiles/exit_info_layout.h"
#include "kit/comm/link_slice.h"
#include "kit/util/caller_terminal.h"
#include "kit/util/door_edges.h"
#include "kit/util/idle.h"
#include "kit/util/program_end.h"
#include "platform/caller_charset.h"
#include "platform/fossil_driver.h"
#include "platform/host_port.h"
#include "platform/signals.h"

namespace quiv {
namespace {
constexpr std::uint16_t kNoPort = 255;
constexpr int kBreakMs = 250;

// The driver of the chosen port, or null when there is no port (every routine a no-op).
platform::FossilDriver* Driver(LinkSlice& link) {
  if (link.Port == kNoPort) return nullptr;
  return link.Fossil.get();
}

bool CharsetActive(const CallMode& mode, LinkSlice& link) {
  return mode.Terminal.Utf8 && !mode.Terminal.Avatar && Driver(link) != nullptr;
}

// While a listen: link waits for its caller (up to minutes), the sysop's screen says so and how
// to call; the door's first clear takes it away once the caller is there.
class CallerWaitLines final : public platform::WaitNotice {
 public:
  CallerWaitLines(const CallerTerminal& terminal, DoorEdges& edges) : terminal_(terminal), edges_(edges) {}
  void WaitingForCaller(const std::string& address, int seconds) override {
    // "[::1]:2323" is dialled as "telnet ::1 2323".
    const platform::HostPort hp = platform::SplitHostPort(address).value_or(platform::HostPort{address, {}});
    NoticeLine(edges_, "Waiting " + std::to_string(seconds) + " seconds for a caller on " + address + ": telnet " +
                    hp.Host + " " + hp.Service);
    NoticeLine(edges_, terminal_.Utf8 ? "The caller's terminal gets UTF-8 (QUIV_CALLER_CHARSET=utf8)."
                                        : "A caller on a UTF-8 terminal needs QUIV_CALLER_CHARSET=utf8.");
    RefreshConsole(edges_, true);
  }
  // The screen only shows "Unable to initialize fossil driver!!": the reason goes to the log,
  // and to standard error once the sysop's terminal is given back.
  void CannotOpen(const std::string& line) override { edges_.Events->Failure(line); }

 private:
  const CallerTerminal& terminal_;
  DoorEdges& edges_;
};

[[noreturn]] void FailedInit(DoorEdges& s) {
  NoticeLine(s, "Unable to initialize fossil driver!!");
  NoticeText(s, "\a\a\a");
  EndProgram(0);
}
}  // namespace

void SetFossilPort(LinkSlice& link, std::uint16_t port) { link.Port = port; }

void InitFossil(LinkSlice& link, CallMode& mode, DoorEdges& edges) {
  if (link.Port == kNoPort) return;
  // One driver per port: a second open of the same port (after an external command)
  // reuses it, so a kept socket connection carries on.
  if (!link.Fossil || link.FossilPort != link.Port) {
    link.Fossil.reset();
    link.Fossil =
        edges.FossilFactory ? edges.FossilFactory(link.Port) : platform::MakeFossilDriver(link.Port, edges.Poller);
    link.FossilPort = link.Port;
    mode.Terminal.Utf8 = platform::CallerCharsetIsUtf8();  // once per call: a bad value warns once
  }
  CallerWaitLines waitLines(mode.Terminal, edges);
  if (link.Fossil) link.Fossil->SetWaitNotice(&waitLines);
  const bool opened = link.Fossil && link.Fossil->Init() == platform::kFossilSignature;
  if (link.Fossil) link.Fossil->SetWaitNotice(nullptr);
  if (opened) return;
  // A signal ended the wait for the link: the call ends as that signal asks, without the
  // driver's message, since nothing failed.
  if (platform::EndSignalled()) EndProgram(0);
  FailedInit(edges);
}

void DeinitFossil(LinkSlice& link) {
  if (auto* d = Driver(link)) d->Deinit();
}

std::uint16_t FossilStatus(LinkSlice& link) {
  auto* d = Driver(link);
  return d ? d->Status() : 0;
}

std::uint16_t FossilOutputStatus(LinkSlice& link) {
  auto* d = Driver(link);
  return d ? d->OutputStatus() : 0;
}

void SendRemoteChar(const CallMode& mode, LinkSlice& link, std::uint8_t ch) {
  auto* d = Driver(link);
  // The carrier test runs before every character, from the status the driver last saw; a
  // write that finds the line gone clears carrier there at once, and the rest of a string
  // is dropped.
  if (!d || !(d->LastStatus() & platform::kStatusCarrier)) return;
  if (mode.LocalMode) return;
  if (!CharsetActive(mode, link)) {
    d->Transmit(ch);
    return;
  }
  std::string out;
  link.CallerCharset.Encode(ch, out);
  for (char c : out) d->Transmit(static_cast<std::uint8_t>(c));
}

void SendRemoteString(const CallMode& mode, LinkSlice& link, std::string_view text) {
  auto* d = Driver(link);
  if (!d || mode.LocalMode || text.empty()) return;
  // Character by character as SendRemoteChar would, carrier tested before each; the
  // driver takes the run in one go.
  if (CharsetActive(mode, link)) {
    std::string out;
    out.reserve(text.size() * 2);
    for (char c : text) link.CallerCharset.Encode(static_cast<std::uint8_t>(c), out);
    d->TransmitString({reinterpret_cast<const std::uint8_t*>(out.data()), out.size()});
    return;
  }
  d->TransmitString({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

std::uint8_t ReceiveRemoteChar(const CallMode& mode, LinkSlice& link) {
  if (CharsetActive(mode, link) && RemoteCharReady(mode, link)) {
    const auto ch = static_cast<std::uint8_t>(link.CallerDecoded.front());
    link.CallerDecoded.erase(0, 1);
    return ch;
  }
  auto* d = Driver(link);
  return d ? d->Receive() : 0;
}

void LinkTurn(LinkSlice& link) {
  if (auto* d = Driver(link)) d->Turn();
}

bool RemoteCharReady(const CallMode& mode, LinkSlice& link) {
  // The status answers from what the link's pump last saw: asking costs nothing.
  bool ready = (FossilStatus(link) & platform::kStatusInputReady) != 0;
  if (!CharsetActive(mode, link)) return ready;
  // A character still short of bytes is not ready yet; the poll comes back for the rest.
  while (link.CallerDecoded.empty() && ready) {
    link.CallerCharset.Decode(Driver(link)->Receive(), link.CallerDecoded);
    ready = (FossilStatus(link) & platform::kStatusInputReady) != 0;
  }
  return !link.CallerDecoded.empty();
}

bool CarrierPresent(LinkSlice& link) { return (FossilStatus(link) & platform::kStatusCarrier) != 0; }

bool CarrierSeen(LinkSlice& link) {
  auto* d = Driver(link);
  return d && (d->LastStatus() & platform::kStatusCarrier) != 0;
}

void WaitOutputDrained(LinkSlice& link) {
  if (auto* d = Driver(link)) d->WaitOutputDrained();
}

void PurgeRemoteOutput(const CallRecords& records, LinkSlice& link) {
  auto* d = Driver(link);
  if (!d) return;
  d->PurgeOutput();
  if (GetByte(records.ModemConfig.Bytes, modem::SendBreak) != 0) {
    d->Break(true);
    d->Pause(kBreakMs);
    d->Break(false);
    d->Pause(kBreakMs);
  }
}

void SetDtr(LinkSlice& link, bool raise) {
  if (auto* d = Driver(link)) d->SetDtr(raise);
}

void OpenDoorPort(CallMode& mode, const CallRecords& records, LinkSlice& link, DoorEdges& edges) {
  if (mode.LocalMode) return;
  if (GetPString(records.ExitInfo.Bytes, exitinfo::UserName).empty()) return;
  if (mode.ComPortNumber == 0) {
    // A remote call with no port: DORINFO1.DEF is at fault, and says so, instead of port
    // 65535 (0 - 1 in 16 bits) failing as a backend no one set.
    edges.Events->Failure(mode.ComPortProblem.empty() ? std::string("no COM port for the call") : mode.ComPortProblem);
    FailedInit(edges);
  }
  SetFossilPort(link, static_cast<std::uint16_t>(mode.ComPortNumber - 1));
  InitFossil(link, mode, edges);
}

}  // namespace quiv
