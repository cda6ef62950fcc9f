// "HOST:PORT" as listen: and connect: name a socket's end, split and joined by one rule, and
// the resolver's stream addresses for it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct addrinfo;

namespace quiv::platform {

// The host perhaps in brackets ([::1]:23) or empty; the port as written.
struct HostPort {
  std::string Host;
  std::string Service;
};
// nullopt without a port. The last colon splits, so an IPv6 host needs its brackets.
std::optional<HostPort> SplitHostPort(std::string_view where);
// The written form SplitHostPort reads back: a host with a colon (IPv6) in brackets.
std::string JoinHostPort(const HostPort& hp);

struct AddressesFree {
  void operator()(addrinfo* a) const;
};
using StreamAddresses = std::unique_ptr<addrinfo, AddressesFree>;
// The TCP addresses of hp, the port numeric; passive: to listen on, an empty host being
// every local address. Empty after error got the resolver's reason.
StreamAddresses ResolveStream(const HostPort& hp, bool passive, std::string& error);

}  // namespace quiv::platform
