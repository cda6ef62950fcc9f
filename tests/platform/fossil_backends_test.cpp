#include <arpa/inet.h>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/fossil_driver.h"
#include "platform/poller.h"

namespace quiv::platform {
namespace {

// These tests wait for real: the other side is the kernel's.
SystemClock realClock;
Poller poller{realClock};

// A socket on a free loopback port, held so that the port is taken; not listening, a
// connection to it is refused.
struct TakenPort {
  explicit TakenPort(bool listening = true) {
    fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    if (listening) listen(fd, 1);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
  }
  ~TakenPort() { close(fd); }
  int fd = -1;
  int port = 0;
};

std::uint16_t InitWith(const std::string& value, std::string* err) {
  setenv("QUIV_COM2", value.c_str(), 1);
  auto d = MakeFossilDriver(1, poller);
  unsetenv("QUIV_COM2");
  ::testing::internal::CaptureStderr();
  const std::uint16_t answer = d->Init();
  *err = ::testing::internal::GetCapturedStderr();
  return answer;
}

TEST(FossilBackends, WhatCannotBeOpenedFailsWithOneLineOfReason) {
  TakenPort taken;
  TakenPort refusing(false);
  int pipeFds[2];
  ASSERT_EQ(pipe2(pipeFds, O_CLOEXEC), 0);
  setenv("QUIV_LISTEN_TIMEOUT", "0", 1);
  struct Row {
    std::string Value;
    std::string Reason;
  };
  const Row rows[] = {
      {"serial:/nonexistent/ttyS0", "No such file or directory"},
      {"serial:/dev/null", "Inappropriate ioctl for device"},
      {"fd:987", "Bad file descriptor"},
      {"fd:x1", "not a descriptor number"},
      {"fd:" + std::to_string(pipeFds[0]), "Socket operation on non-socket"},
      {"rawfd:", "not a descriptor number"},
      {"listen:127.0.0.1:" + std::to_string(taken.port), "Address already in use"},
      {"listen:127.0.0.1", "expected listen:ADDRESS:PORT"},
      {"listen:192.0.2.999:23", "Name or service not known"},
      {"connect:127.0.0.1", "expected connect:HOST:PORT"},
      {"connect::23", "expected connect:HOST:PORT"},
      {"connect:127.0.0.1:" + std::to_string(refusing.port), "Connection refused"},
      {"connect:192.0.2.999:23", "Name or service not known"},
      // Set but empty is no default, and a port number is never wrapped into range.
      {"",
       "empty (unset it for serial:/dev/ttyS1, or name the link: serial:DEVICE, fd:N, rawfd:N, stdio, "
       "listen:ADDRESS:PORT, connect:HOST:PORT)"},
      {"listen:127.0.0.1:99999", "port \"99999\" is not a number from 0 to 65535 (0: any free port)"},
      {"listen:127.0.0.1:65536", "port \"65536\" is not a number from 0 to 65535 (0: any free port)"},
      {"listen:127.0.0.1:-1", "port \"-1\" is not a number from 0 to 65535 (0: any free port)"},
      {"listen:127.0.0.1:telnet", "port \"telnet\" is not a number from 0 to 65535 (0: any free port)"},
      {"connect:127.0.0.1:0", "port \"0\" is not a number from 1 to 65535"},
      {"connect:127.0.0.1:70000", "port \"70000\" is not a number from 1 to 65535"},
      {"connect:[::1]:+23", "port \"+23\" is not a number from 1 to 65535"},
      {"modem", "unknown backend (serial:DEVICE, fd:N, rawfd:N, stdio, listen:ADDRESS:PORT, connect:HOST:PORT)"},
      {"stdio:x", "unknown backend (serial:DEVICE, fd:N, rawfd:N, stdio, listen:ADDRESS:PORT, connect:HOST:PORT)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Value);
    std::string err;
    EXPECT_EQ(InitWith(row.Value, &err), 0);
    EXPECT_EQ(err, "QUIV_COM2=" + row.Value + ": " + row.Reason + "\n");
  }
  // Unset, the variable's default is named instead of an empty value.
  unsetenv("QUIV_COM201");
  auto unset = MakeFossilDriver(200, poller);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(unset->Init(), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "QUIV_COM201 (not set: serial:/dev/ttyS200): No such file or directory\n");
  unsetenv("QUIV_LISTEN_TIMEOUT");
  close(pipeFds[0]);
  close(pipeFds[1]);
}

// Port 0 takes a free port and names it first, so a caller started beside the door can
// find it; with nobody calling the line is followed by the timeout's reason.
TEST(FossilBackends, ListenOnPortZeroNamesThePortItTook) {
  setenv("QUIV_LISTEN_TIMEOUT", "0", 1);
  const struct {
    std::string Value;
    std::string Address;
  } rows[] = {{"listen:127.0.0.1:0", "127.0.0.1"}, {"listen:[::1]:0", "[::1]"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Value);
    std::string err;
    EXPECT_EQ(InitWith(row.Value, &err), 0);
    if (row.Address != "127.0.0.1" && err.find("listening") == std::string::npos) {
      continue;  // no IPv6 loopback on this machine
    }
    const std::string prefix = "QUIV_COM2=" + row.Value + ": ";
    const std::string head = prefix + "listening on " + row.Address + ":";
    const std::string tail = "\n" + prefix + "no caller before QUIV_LISTEN_TIMEOUT\n";
    ASSERT_TRUE(err.starts_with(head) && err.ends_with(tail)) << err;
    const std::string port = err.substr(head.size(), err.size() - head.size() - tail.size());
    ASSERT_FALSE(port.empty()) << err;
    EXPECT_EQ(port.find_first_not_of("0123456789"), std::string::npos) << err;
    EXPECT_NE(std::stoi(port), 0);
  }
  unsetenv("QUIV_LISTEN_TIMEOUT");
}

TEST(FossilBackends, ConnectBackCallsTheListeningHostAndSpeaksTelnet) {
  TakenPort host;
  setenv("QUIV_COM1", ("connect:127.0.0.1:" + std::to_string(host.port)).c_str(), 1);
  auto d = MakeFossilDriver(0, poller);
  unsetenv("QUIV_COM1");
  ASSERT_EQ(d->Init(), kFossilSignature);
  const int caller = accept(host.fd, nullptr, nullptr);
  ASSERT_GE(caller, 0);
  EXPECT_TRUE(d->Status() & kStatusCarrier);
  // Answering only: the host opens any negotiation, so the first bytes are the door's own.
  d->Transmit('A');
  d->Transmit(0xFF);
  d->WaitOutputDrained();
  char buf[8] = {};
  EXPECT_EQ(recv(caller, buf, sizeof buf, 0), 3);
  EXPECT_EQ(std::string(buf, 3), "A\xFF\xFF");
  close(caller);
}

// The link sends each burst at its end itself; the kernel must not hold the last small
// piece back waiting for the caller's delayed acknowledgement.
TEST(FossilBackends, ATcpCallerGetsEveryPieceAtOnce) {
  TakenPort host;
  const int caller = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<std::uint16_t>(host.port));
  ASSERT_EQ(connect(caller, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  const int door = accept(host.fd, nullptr, nullptr);
  ASSERT_GE(door, 0);
  setenv("QUIV_COM1", ("fd:" + std::to_string(door)).c_str(), 1);
  auto d = MakeFossilDriver(0, poller);
  unsetenv("QUIV_COM1");
  ASSERT_EQ(d->Init(), kFossilSignature);
  int on = 0;
  socklen_t len = sizeof on;
  ASSERT_EQ(getsockopt(door, IPPROTO_TCP, TCP_NODELAY, &on, &len), 0);
  EXPECT_EQ(on, 1);
  d.reset();
  close(caller);
}

TEST(FossilBackends, InheritedDescriptors) {
  int sv[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv), 0);
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  {
    // fd: speaks telnet: FF is doubled on the way out.
    setenv("QUIV_COM1", ("fd:" + std::to_string(sv[0])).c_str(), 1);
    auto d = MakeFossilDriver(0, poller);
    ASSERT_EQ(d->Init(), kFossilSignature);
    d->Transmit(0xFF);
    poller.Wait(0);
    char buf[4] = {};
    EXPECT_EQ(recv(sv[1], buf, sizeof buf, MSG_DONTWAIT), 2);
    EXPECT_EQ(std::string(buf, 2), "\xFF\xFF");
  }
  {
    // rawfd: on a terminal: bytes as they are, raw and non-blocking only while the port
    // is ours, the terminal's own settings put back at release.
    setenv("QUIV_COM1", ("rawfd:" + std::to_string(slave)).c_str(), 1);
    termios before{};
    tcgetattr(slave, &before);
    const int flags = fcntl(slave, F_GETFL);
    auto d = MakeFossilDriver(0, poller);
    ASSERT_EQ(d->Init(), kFossilSignature);
    termios during{};
    tcgetattr(slave, &during);
    EXPECT_FALSE(during.c_lflag & (ICANON | ECHO));
    EXPECT_TRUE(fcntl(slave, F_GETFL) & O_NONBLOCK);
    for (char c : std::string("\xFF\n")) d->Transmit(static_cast<std::uint8_t>(c));
    d->Deinit();
    termios after{};
    tcgetattr(slave, &after);
    EXPECT_EQ(fcntl(slave, F_GETFL), flags);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    char b[4] = {};
    EXPECT_EQ(read(master, b, sizeof b), 2);
    EXPECT_EQ(std::string(b, 2), "\xFF\n");
  }
  unsetenv("QUIV_COM1");
  // Neither is ours to close.
  EXPECT_TRUE(fcntl(sv[0], F_GETFD) >= 0 && fcntl(slave, F_GETFD) >= 0);
  for (int fd : {sv[0], sv[1], master, slave}) close(fd);
}

}  // namespace
}  // namespace quiv::platform
