/*
 * Checks that an address text splits into host and service, that joining the pair gives text which
 * splits back the same, and that a pair resolves to stream socket addresses. The first two tests
 * work on strings alone; the last calls the resolver, with numeric or empty hosts only.
 */
#include "platform/host_port.h"

#include <netdb.h>

#include <gtest/gtest.h>

namespace quiv::platform {
namespace {

TEST(HostPort, SplitTakesTheLastColonAndDropsBrackets) {
  struct Row {
    std::string_view Where;
    std::optional<std::pair<std::string, std::string>> Want;
  };
  const Row rows[] = {
      {"127.0.0.1:2323", {{"127.0.0.1", "2323"}}},
      {"[::1]:23", {{"::1", "23"}}},
      {":0", {{"", "0"}}},                              // every local address, any free port
      {"localhost:telnet", {{"localhost", "telnet"}}},  // the resolver judges the port
      {"[]:5", {{"", "5"}}},
      {"host:", std::nullopt},
      {"host", std::nullopt},
      {"", std::nullopt},
  };
  for (const Row& r : rows) {
    const std::optional<HostPort> hp = SplitHostPort(r.Where);
    // Once both sides agree on having a value, a set hp means Want is set too, so the dereference
    // below is sound.
    ASSERT_EQ(hp.has_value(), r.Want.has_value()) << r.Where;
    if (hp) {
      EXPECT_EQ(std::make_pair(hp->Host, hp->Service), *r.Want) << r.Where;
    }
  }
}

TEST(HostPort, JoinIsReadBackBySplit) {
  for (const HostPort& hp : {HostPort{"127.0.0.1", "40123"}, HostPort{"::1", "23"}, HostPort{"", "0"}}) {
    const std::string written = JoinHostPort(hp);
    const std::optional<HostPort> back = SplitHostPort(written);
    ASSERT_TRUE(back) << written;
    EXPECT_EQ(back->Host, hp.Host);
    EXPECT_EQ(back->Service, hp.Service);
  }
  // The round trip would also pass if the brackets were left out, since the split takes the last
  // colon; this pins the written form.
  EXPECT_EQ(JoinHostPort({"::1", "23"}), "[::1]:23");
}

TEST(HostPort, ResolvesNumericHostsAndSaysWhyNot) {
  std::string error;
  const StreamAddresses local = ResolveStream({"127.0.0.1", "2323"}, false, error);
  ASSERT_TRUE(local) << error;
  EXPECT_EQ(local->ai_socktype, SOCK_STREAM);
  EXPECT_TRUE(ResolveStream({"", "0"}, true, error)) << error;  // listen on every address

  // The port is never looked up by name: "telnet" is refused, not taken as 23.
  EXPECT_FALSE(ResolveStream({"127.0.0.1", "telnet"}, false, error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace quiv::platform
