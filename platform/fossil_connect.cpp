/*
 * Calls out to a host and hands the connected socket on as link ends. The target is split and
 * resolved first, then its addresses are tried in turn until one connects, all against one
 * deadline. A failure reaches the caller as one text through the callback, but an ending signal
 * gives an empty result without any text.
 */
#include "platform/fossil_connect.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "base/parse_int.h"
#include "platform/clock.h"
#include "platform/signals.h"

namespace quiv::platform {
namespace {
constexpr int kDefaultConnectSeconds = 30;

int ConnectSeconds() {
  const char* v = std::getenv("QUIV_CONNECT_TIMEOUT");
  const std::optional<int> n = v ? ParseInt<int>(v) : std::nullopt;
  // Unset, unparsable, zero and negative values all give 30.
  return n && *n > 0 ? *n : kDefaultConnectSeconds;
}

// One address tried without blocking, waited for in poll() until the deadline or an ending
// signal; the socket or -1 with errno.
int TryAddress(const addrinfo& a, std::int64_t deadlineMs) {
  const int fd = socket(a.ai_family, a.ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a.ai_protocol);
  if (fd < 0) return -1;
  if (connect(fd, a.ai_addr, a.ai_addrlen) == 0) return fd;
  if (errno != EINPROGRESS) {
    // close() may overwrite errno, which the caller reads for the reason.
    const int e = errno;
    close(fd);
    errno = e;
    return -1;
  }
  pollfd w{fd, POLLOUT, 0};
  const int ready = PollUntil(&w, 1, deadlineMs);
  int err = ready == 0 ? ETIMEDOUT : errno;
  if (ready > 0) {
    // A refused connection also makes the socket writable, so readiness alone proves nothing;
    // SO_ERROR holds the outcome, 0 meaning connected.
    socklen_t len = sizeof err;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
  }
  if (ready > 0 && err == 0) return fd;
  close(fd);
  errno = err;
  return -1;
}
}  // namespace

std::optional<LinkEnds> OpenConnect(std::string_view where, const std::function<void(std::string_view)>& fail) {
  const std::optional<HostPort> hp = SplitHostPort(where);
  if (!hp || hp->Host.empty()) {
    fail("expected connect:HOST:PORT");
    return std::nullopt;
  }
  std::string error;
  const StreamAddresses found = ResolveStream(*hp, false, error);
  if (!found) {
    fail(error);
    return std::nullopt;
  }
  // Shared by all addresses: with 30 seconds, a first one that takes 20 leaves 10 for the rest.
  // The 64-bit product keeps large settings from overflowing.
  const std::int64_t deadline = MonotonicMs() + std::int64_t{ConnectSeconds()} * 1000;
  int fd = -1;
  int err = ECONNREFUSED;
  for (const addrinfo* a = found.get(); a && fd < 0 && !EndSignalled(); a = a->ai_next) {
    if (deadline - MonotonicMs() <= 0) {
      err = ETIMEDOUT;
      break;
    }
    fd = TryAddress(*a, deadline);
    if (fd < 0) err = errno;
  }
  if (fd < 0) {
    // Ended by a signal: nothing failed, the door ends as the signal asks.
    if (!EndSignalled()) fail(std::strerror(err));
    return std::nullopt;
  }
  return OwnedSocket(fd, TelnetRole::Answer);
}

}  // namespace quiv::platform
