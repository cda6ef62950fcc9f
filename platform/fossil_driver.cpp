// The backends: QUIV_COM<n> picks how FOSSIL port n-1 reaches the caller. Each opener
// hands FossilLink its descriptors or puts one line with the system's reason on stderr.
#include "platform/fossil_driver.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "base/parse_int.h"
#include "base/quoted_bytes.h"
#include "platform/clock.h"
#include "platform/fossil_connect.h"
#include "platform/fossil_link.h"
#include "platform/host_port.h"
#include "platform/signals.h"

extern char** environ;

namespace quiv::platform {

void FossilDriver::TransmitString(std::span<const std::uint8_t> text) {
  for (std::uint8_t b : text) {
    if (!(LastStatus() & kStatusCarrier)) return;
    Transmit(b);
  }
}

namespace {
constexpr int kDefaultListenSeconds = 120;

struct PortName {
  std::string Variable;  // QUIV_COM1
  std::string Value;     // serial:/dev/ttyS0
  bool Set = true;       // false: the variable is not in the environment
  std::string Default;   // serial:/dev/ttyS<n-1>
  WaitNotice* Notice = nullptr;  // told why the link cannot be opened
};

// "QUIV_COM1=listen:...: reason"; an unset variable says so, and what its default was.
void Fail(const PortName& p, std::string_view why) {
  const std::string name = p.Set ? p.Variable + "=" + p.Value : p.Variable + " (not set: " + p.Default + ")";
  const std::string line = name + ": " + std::string(why);
  if (p.Notice)
    p.Notice->CannotOpen(line);
  else
    std::fprintf(stderr, "%s\n", line.c_str());
}
void FailErrno(const PortName& p, int e) { Fail(p, std::strerror(e)); }

std::optional<int> ParseNumber(std::string_view text) {
  const std::optional<int> v = ParseInt<int>(text);
  if (!v || *v < 0) return std::nullopt;
  return v;
}

bool IsSocket(int fd) {
  int type = 0;
  socklen_t len = sizeof type;
  return getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &len) == 0;
}

std::optional<LinkEnds> OpenSerial(const PortName& p, const std::string& device) {
  // O_NONBLOCK: open must not wait for carrier, and every transfer is non-blocking anyway.
  const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    FailErrno(p, errno);
    return std::nullopt;
  }
  termios t{};
  if (tcgetattr(fd, &t) != 0) {
    FailErrno(p, errno);
    close(fd);
    return std::nullopt;
  }
  // Raw 8N1 at the speed the BBS left the line at. CLOCAL: carrier is read from DCD,
  // not delivered as a hang-up signal; no HUPCL: ending the door must not hang up.
  const speed_t in = cfgetispeed(&t);
  const speed_t out = cfgetospeed(&t);
  const tcflag_t flow = t.c_cflag & CRTSCTS;
  cfmakeraw(&t);
  t.c_cflag &= ~(CSIZE | PARENB | CSTOPB | HUPCL | CRTSCTS);
  t.c_cflag |= CS8 | CREAD | CLOCAL | flow;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  cfsetispeed(&t, in);
  cfsetospeed(&t, out);
  if (tcsetattr(fd, TCSANOW, &t) != 0) {
    FailErrno(p, errno);
    close(fd);
    return std::nullopt;
  }
  LinkEnds e;
  e.Kind = LinkKind::Serial;
  e.InFd = e.OutFd = fd;
  e.OwnsFds = true;
  e.Lines = MakeTtyLines(fd);
  return e;
}

std::optional<LinkEnds> OpenInherited(const PortName& p, std::string_view number, bool telnet) {
  const std::optional<int> fd = ParseNumber(number);
  if (!fd) {
    Fail(p, "not a descriptor number");
    return std::nullopt;
  }
  const int fdFlags = fcntl(*fd, F_GETFD);
  if (fdFlags < 0) {
    FailErrno(p, errno);
    return std::nullopt;
  }
  // Ours from here on, as if we had opened it: a program the door runs gets it only where
  // it is handed over (our copy of the number only; the host's stays as it is).
  if (*fd > STDERR_FILENO) fcntl(*fd, F_SETFD, fdFlags | FD_CLOEXEC);
  LinkEnds e;
  e.InFd = e.OutFd = *fd;
  if (IsSocket(*fd)) {
    e.Kind = LinkKind::Socket;
  } else if (telnet) {
    FailErrno(p, ENOTSOCK);
    return std::nullopt;
  } else {
    e.Kind = LinkKind::Stream;
    if (isatty(*fd)) e.Lines = MakeTtyLines(*fd);
  }
  e.Telnet = telnet;
  e.Role = TelnetRole::Answer;
  return e;
}

std::optional<LinkEnds> OpenStdio() {
  LinkEnds e;
  e.Kind = LinkKind::Stream;
  e.InFd = STDIN_FILENO;
  e.OutFd = STDOUT_FILENO;
  e.HangupSignal = true;
  return e;
}

int ListenSeconds() {
  const char* v = std::getenv("QUIV_LISTEN_TIMEOUT");
  if (!v || !*v) return kDefaultListenSeconds;
  const std::optional<int> n = ParseNumber(v);
  return n ? *n : kDefaultListenSeconds;
}

// The address a listening socket is bound to, as a caller would dial it (port 0 resolved):
// 127.0.0.1:40123, or [::1]:40123 for IPv6; empty when the system will not say.
std::string BoundAddress(int listener) {
  sockaddr_storage a{};
  socklen_t len = sizeof a;
  char host[NI_MAXHOST] = "";
  char port[NI_MAXSERV] = "";
  if (getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len) != 0 ||
      getnameinfo(reinterpret_cast<sockaddr*>(&a), len, host, sizeof host, port, sizeof port,
                  NI_NUMERICHOST | NI_NUMERICSERV) != 0) {
    return {};
  }
  return JoinHostPort({host, port});
}

std::optional<LinkEnds> OpenListen(const PortName& p, std::string_view where, WaitNotice* notice) {
  const std::optional<HostPort> hp = SplitHostPort(where);
  if (!hp) {
    Fail(p, "expected listen:ADDRESS:PORT");
    return std::nullopt;
  }
  const std::string& service = hp->Service;
  std::string error;
  const StreamAddresses found = ResolveStream(*hp, true, error);
  if (!found) {
    Fail(p, error);
    return std::nullopt;
  }
  int listener = -1;
  int err = 0;
  for (const addrinfo* a = found.get(); a && listener < 0; a = a->ai_next) {
    listener = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (listener < 0) {
      err = errno;
      continue;
    }
    const int one = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (bind(listener, a->ai_addr, a->ai_addrlen) != 0 || listen(listener, 1) != 0) {
      err = errno;
      close(listener);
      listener = -1;
    }
  }
  if (listener < 0) {
    FailErrno(p, err);
    return std::nullopt;
  }
  const std::string bound = BoundAddress(listener);
  // Port 0: the system picked a free port; whoever calls must learn which. One line,
  // "QUIV_COM1=listen:127.0.0.1:0: listening on 127.0.0.1:40123".
  if (ParseNumber(service) == 0 && !bound.empty())
    std::fprintf(stderr, "%s=%s: listening on %s\n", p.Variable.c_str(), p.Value.c_str(), bound.c_str());
  const int seconds = ListenSeconds();
  if (notice && !bound.empty()) notice->WaitingForCaller(bound, seconds);
  pollfd w{listener, POLLIN, 0};
  // One deadline for the whole wait: a signal that does not end the call (a resize) must
  // not start the time again.
  const int ready = PollUntil(&w, 1, MonotonicMs() + std::int64_t{seconds} * 1000);
  if (ready <= 0) {
    // Ended by a signal: nothing failed, the door ends as the signal asks.
    if (!EndSignalled()) Fail(p, ready == 0 ? "no caller before QUIV_LISTEN_TIMEOUT" : std::strerror(errno));
    close(listener);
    return std::nullopt;
  }
  // Close-on-exec as every descriptor of ours: a program the door runs gets the call only
  // where it is handed over (RunProgram), told where by the variable (fd:N).
  const int caller = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
  err = errno;
  close(listener);  // one caller per door
  if (caller < 0) {
    FailErrno(p, err);
    return std::nullopt;
  }
  setenv(p.Variable.c_str(), ("fd:" + std::to_string(caller)).c_str(), 1);
  return OwnedSocket(caller, TelnetRole::Announce);
}

// The port of listen:ADDRESS:PORT or connect:HOST:PORT as written: the resolver would take
// 99999 modulo 65536 and listen or call somewhere the sysop never named.
bool PortNumberFits(const PortName& p, std::string_view where, int lowest) {
  const std::optional<HostPort> hp = SplitHostPort(where);
  if (!hp) return true;  // the backend names the form it expects
  const std::optional<int> n = ParseNumber(hp->Service);
  if (n && *n >= lowest && *n <= 65535) return true;
  Fail(p, "port " + QuoteBytes(hp->Service) + " is not a number from " + std::to_string(lowest) + " to 65535" +
              (lowest == 0 ? " (0: any free port)" : ""));
  return false;
}

std::optional<LinkEnds> OpenPort(const PortName& p, WaitNotice* notice) {
  const std::string_view v = p.Value;
  const std::size_t colon = v.find(':');
  const std::string_view kind = v.substr(0, colon);
  const std::string_view rest = colon == std::string_view::npos ? std::string_view{} : v.substr(colon + 1);
  if (p.Set && v.empty()) {
    // Set but empty is a mistake, not the default: the default line may be someone else's.
    Fail(p, "empty (unset it for " + p.Default +
                ", or name the link: serial:DEVICE, fd:N, rawfd:N, stdio, listen:ADDRESS:PORT, connect:HOST:PORT)");
    return std::nullopt;
  }
  if (v.empty() || kind == "serial") {
    const std::string device = rest.empty() ? p.Default.substr(p.Default.find(':') + 1) : std::string(rest);
    return OpenSerial(p, device);
  }
  if (kind == "fd") return OpenInherited(p, rest, true);
  if (kind == "rawfd") return OpenInherited(p, rest, false);
  if (kind == "stdio" && rest.empty()) return OpenStdio();
  if (kind == "listen") return PortNumberFits(p, rest, 0) ? OpenListen(p, rest, notice) : std::nullopt;
  if (kind == "connect")
    return PortNumberFits(p, rest, 1) ? OpenConnect(rest, [&p](std::string_view why) { Fail(p, why); })
                                      : std::nullopt;
  Fail(p, "unknown backend (serial:DEVICE, fd:N, rawfd:N, stdio, listen:ADDRESS:PORT, connect:HOST:PORT)");
  return std::nullopt;
}

std::unique_ptr<FossilDriver> MakeDriver(PortName name, std::uint16_t port, Poller& poller) {
  name.Default = "serial:/dev/ttyS" + std::to_string(unsigned{port});
  return std::make_unique<FossilLink>(
      [name](WaitNotice* notice) {
        PortName told = name;
        told.Notice = notice;
        return OpenPort(told, notice);
      },
      poller);
}
}  // namespace

std::unique_ptr<FossilDriver> MakeFossilDriver(std::uint16_t port, Poller& poller) {
  PortName name;
  name.Variable = "QUIV_COM" + std::to_string(unsigned{port} + 1);
  const char* v = std::getenv(name.Variable.c_str());
  name.Set = v != nullptr;
  name.Value = v ? v : "";
  return MakeDriver(std::move(name), port, poller);
}

std::unique_ptr<FossilDriver> MakeFossilDriver(std::uint16_t port, std::string backend, Poller& poller) {
  PortName name;
  name.Variable = "QUIV_COM" + std::to_string(unsigned{port} + 1);
  name.Value = std::move(backend);
  name.Set = !name.Value.empty();
  return MakeDriver(std::move(name), port, poller);
}

bool IsOpenSocket(int fd) { return fd >= 0 && IsSocket(fd); }
bool IsOpenTerminal(int fd) { return fd >= 0 && isatty(fd) == 1; }

bool IsCallersLink(int fd, std::string_view hostBackend) {
  struct stat mine {};
  if (fstat(fd, &mine) != 0) return false;
  const auto same = [&mine](int other) {
    struct stat st {};
    return other >= 0 && fstat(other, &st) == 0 && st.st_dev == mine.st_dev && st.st_ino == mine.st_ino;
  };
  const auto names = [&same](std::string_view backend) {
    if (backend == "stdio") return same(STDIN_FILENO) || same(STDOUT_FILENO);
    for (std::string_view kind : {"fd:", "rawfd:"})
      if (backend.starts_with(kind)) {
        const std::optional<int> n = ParseNumber(backend.substr(kind.size()));
        return n && same(*n);
      }
    return false;
  };
  if (names(hostBackend)) return true;
  for (char** e = environ; e && *e; ++e) {
    const std::string_view entry = *e;
    const std::size_t eq = entry.find('=');
    if (entry.starts_with("QUIV_COM") && eq != std::string_view::npos && names(entry.substr(eq + 1)))
      return true;
  }
  return false;
}

}  // namespace quiv::platform
