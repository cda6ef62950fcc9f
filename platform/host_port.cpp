/*
 * Splitting checks neither part, so a bad host or port first shows as an error from getaddrinfo,
 * whose result list the returned pointer owns and frees.
 */
#include "platform/host_port.h"

#include <netdb.h>
#include <sys/socket.h>

namespace quiv::platform {

std::optional<HostPort> SplitHostPort(std::string_view where) {
  const std::size_t colon = where.rfind(':');
  if (colon == std::string_view::npos || colon + 1 == where.size()) return std::nullopt;
  HostPort hp{std::string(where.substr(0, colon)), std::string(where.substr(colon + 1))};
  // The size test comes first because front() and back() are undefined on an empty host, as ":23"
  // gives; "[::1]" becomes "::1".
  if (hp.Host.size() >= 2 && hp.Host.front() == '[' && hp.Host.back() == ']')
    hp.Host = hp.Host.substr(1, hp.Host.size() - 2);
  return hp;
}

std::string JoinHostPort(const HostPort& hp) {
  const bool bracket = hp.Host.find(':') != std::string::npos;
  return (bracket ? "[" + hp.Host + "]" : hp.Host) + ":" + hp.Service;
}

void AddressesFree::operator()(addrinfo* a) const { freeaddrinfo(a); }

StreamAddresses ResolveStream(const HostPort& hp, bool passive, std::string& error) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV | (passive ? AI_PASSIVE : 0);
  addrinfo* found = nullptr;
  // An empty host must go as null; without AI_PASSIVE that resolves to loopback, not the wildcard
  // address.
  if (const int rc = getaddrinfo(hp.Host.empty() ? nullptr : hp.Host.c_str(), hp.Service.c_str(), &hints, &found);
      rc != 0) {
    error = gai_strerror(rc);
    return nullptr;
  }
  return StreamAddresses(found);
}

}  // namespace quiv::platform
