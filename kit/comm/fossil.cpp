#include "kit/comm/fossil.h"

#include "kit/bbsfiles/config_layout.h"
#include "kit/bbsfiles/exit_info_layout.h"
#include "kit/util/idle.h"
#include "kit/res/door_log.h"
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
platform::FossilDriver* Driver(LinkState& s) {
  if (s.Port == kNoPort) return nullptr;
  return s.Fossil.get();
}

bool CharsetActive(LinkState& s) { return s.CallerUtf8 && !s.AvatarOn && Driver(s) != nullptr; }

// While a listen: link waits for its caller (up to minutes), the sysop's screen says so and how
// to call; the door's first clear takes it away once the caller is there.
class CallerWaitLines final : public platform::WaitNotice {
 public:
  explicit CallerWaitLines(LinkState& s) : s_(s) {}
  void WaitingForCaller(const std::string& address, int seconds) override {
    // "[::1]:2323" is dialled as "telnet ::1 2323".
    const platform::HostPort hp = platform::SplitHostPort(address).value_or(platform::HostPort{address, {}});
    NoticeLine(s_, "Waiting " + std::to_string(seconds) + " seconds for a caller on " + address + ": telnet " +
                    hp.Host + " " + hp.Service);
    NoticeLine(s_, s_.CallerUtf8 ? "The caller's terminal gets UTF-8 (QUIV_CALLER_CHARSET=utf8)."
                              : "A caller on a UTF-8 terminal needs QUIV_CALLER_CHARSET=utf8.");
    RefreshConsole(s_, true);
  }
  // The screen only shows "Unable to initialize fossil driver!!": the reason goes to the log,
  // and to standard error once the sysop's terminal is given back.
  void CannotOpen(const std::string& line) override { ReportFailure(s_, s_, s_, s_, s_, s_, line); }

 private:
  LinkState& s_;
};

[[noreturn]] void FailedInit(LinkState& s) {
  NoticeLine(s, "Unable to initialize fossil driver!!");
  NoticeText(s, "\a\a\a");
  EndProgram(0);
}
}  // namespace

void SetFossilPort(LinkState& s, std::uint16_t port) { s.Port = port; }

void InitFossil(LinkState& s) {
  if (s.Port == kNoPort) return;
  // One driver per port: a second open of the same port (after an external command)
  // reuses it, so a kept socket connection carries on.
  if (!s.Fossil || s.FossilPort != s.Port) {
    s.Fossil.reset();
    s.Fossil = s.FossilFactory ? s.FossilFactory(s.Port) : platform::MakeFossilDriver(s.Port, s.Poller);
    s.FossilPort = s.Port;
    s.CallerUtf8 = platform::CallerCharsetIsUtf8();  // once per call: a bad value warns once
  }
  CallerWaitLines waitLines(s);
  if (s.Fossil) s.Fossil->SetWaitNotice(&waitLines);
  const bool opened = s.Fossil && s.Fossil->Init() == platform::kFossilSignature;
  if (s.Fossil) s.Fossil->SetWaitNotice(nullptr);
  if (opened) return;
  // A signal ended the wait for the link: the call ends as that signal asks, without the
  // driver's message, since nothing failed.
  if (platform::EndSignalled()) EndProgram(0);
  FailedInit(s);
}

void DeinitFossil(LinkState& s) {
  if (auto* d = Driver(s)) d->Deinit();
}

std::uint16_t FossilStatus(LinkState& s) {
  auto* d = Driver(s);
  return d ? d->Status() : 0;
}

std::uint16_t FossilOutputStatus(LinkState& s) {
  auto* d = Driver(s);
  return d ? d->OutputStatus() : 0;
}

void SendRemoteChar(LinkState& s, std::uint8_t ch) {
  auto* d = Driver(s);
  // The carrier test runs before every character, from the status the driver last saw; a
  // write that finds the line gone clears carrier there at once, and the rest of a string
  // is dropped.
  if (!d || !(d->LastStatus() & platform::kStatusCarrier)) return;
  if (s.LocalMode) return;
  if (!CharsetActive(s)) {
    d->Transmit(ch);
    return;
  }
  std::string out;
  s.CallerCharset.Encode(ch, out);
  for (char c : out) d->Transmit(static_cast<std::uint8_t>(c));
}

void SendRemoteString(LinkState& s, std::string_view text) {
  auto* d = Driver(s);
  if (!d || s.LocalMode || text.empty()) return;
  // Character by character as SendRemoteChar would, carrier tested before each; the
  // driver takes the run in one go.
  if (CharsetActive(s)) {
    std::string out;
    out.reserve(text.size() * 2);
    for (char c : text) s.CallerCharset.Encode(static_cast<std::uint8_t>(c), out);
    d->TransmitString({reinterpret_cast<const std::uint8_t*>(out.data()), out.size()});
    return;
  }
  d->TransmitString({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

std::uint8_t ReceiveRemoteChar(LinkState& s) {
  if (CharsetActive(s) && RemoteCharReady(s)) {
    const auto ch = static_cast<std::uint8_t>(s.CallerDecoded.front());
    s.CallerDecoded.erase(0, 1);
    return ch;
  }
  auto* d = Driver(s);
  return d ? d->Receive() : 0;
}

void LinkTurn(LinkState& s) {
  if (auto* d = Driver(s)) d->Turn();
}

bool RemoteCharReady(LinkState& s) {
  // The status answers from what the link's pump last saw: asking costs nothing.
  bool ready = (FossilStatus(s) & platform::kStatusInputReady) != 0;
  if (!CharsetActive(s)) return ready;
  // A character still short of bytes is not ready yet; the poll comes back for the rest.
  while (s.CallerDecoded.empty() && ready) {
    s.CallerCharset.Decode(Driver(s)->Receive(), s.CallerDecoded);
    ready = (FossilStatus(s) & platform::kStatusInputReady) != 0;
  }
  return !s.CallerDecoded.empty();
}

bool CarrierPresent(LinkState& s) { return (FossilStatus(s) & platform::kStatusCarrier) != 0; }

bool CarrierSeen(LinkState& s) {
  auto* d = Driver(s);
  return d && (d->LastStatus() & platform::kStatusCarrier) != 0;
}

void WaitOutputDrained(LinkState& s) {
  if (auto* d = Driver(s)) d->WaitOutputDrained();
}

void PurgeRemoteOutput(LinkState& s) {
  auto* d = Driver(s);
  if (!d) return;
  d->PurgeOutput();
  if (GetByte(s.ModemConfig.Bytes, modem::SendBreak) != 0) {
    d->Break(true);
    d->Pause(kBreakMs);
    d->Break(false);
    d->Pause(kBreakMs);
  }
}

void SetDtr(LinkState& s, bool raise) {
  if (auto* d = Driver(s)) d->SetDtr(raise);
}

void OpenDoorPort(LinkState& s) {
  if (s.LocalMode) return;
  if (GetPString(s.ExitInfo.Bytes, exitinfo::UserName).empty()) return;
  if (s.ComPortNumber == 0) {
    // A remote call with no port: DORINFO1.DEF is at fault, and says so, instead of port
    // 65535 (0 - 1 in 16 bits) failing as a backend no one set.
    ReportFailure(s, s, s, s, s, s,
                  s.ComPortProblem.empty() ? std::string("no COM port for the call") : s.ComPortProblem);
    FailedInit(s);
  }
  SetFossilPort(s, static_cast<std::uint16_t>(s.ComPortNumber - 1));
  InitFossil(s);
}

}  // namespace quiv
