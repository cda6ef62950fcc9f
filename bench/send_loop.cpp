// The baselines of the door's display rows: a program that sends a file to one caller in
// 128-byte send() calls, as a door that writes each write statement at once would, with
// TCP_NODELAY (every piece its own segment) or without it (the kernel joins them), or in
// pieces of another size (CHUNK: 16384 is the loopback's limit). It listens on a free port
// of 127.0.0.1 and names it on standard error as the door does for listen:127.0.0.1:0, or
// sends on a connected socket it was handed (fd:N, as a door is in DOOR32.SYS) and ends.
// Run by bench/door_display.py and bench/door_files.py beside the door.
//
//     send_loop FILE nodelay|delay [CHUNK [fd:N]]
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {
bool SendAll(int caller, const std::string& bytes, std::size_t chunk) {
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t n = std::min<std::size_t>(chunk ? chunk : 128, bytes.size() - at);
    const ssize_t w = send(caller, bytes.data() + at, n, MSG_NOSIGNAL);
    if (w <= 0) return false;
    at += static_cast<std::size_t>(w);
  }
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 5) {
    std::fprintf(stderr, "usage: send_loop FILE nodelay|delay [CHUNK [fd:N]]\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.empty()) {
    std::fprintf(stderr, "send_loop: %s: no bytes to send\n", argv[1]);
    return 1;
  }
  const std::size_t chunk = argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 128;
  const int on = 1;
  if (argc > 4 && std::strncmp(argv[4], "fd:", 3) == 0) {
    // Handed the caller: everything sent, then the connection is the caller's to close.
    const int caller = std::atoi(argv[4] + 3);
    if (std::strcmp(argv[2], "nodelay") == 0) setsockopt(caller, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return SendAll(caller, bytes, chunk) ? 0 : 1;
  }
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  if (bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listener, 1) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    std::perror("send_loop: listen");
    return 1;
  }
  std::fprintf(stderr, "send_loop: listening on 127.0.0.1:%u\n", unsigned{ntohs(a.sin_port)});
  const int caller = accept(listener, nullptr, nullptr);
  if (caller < 0) return 1;
  if (std::strcmp(argv[2], "nodelay") == 0) setsockopt(caller, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  if (!SendAll(caller, bytes, chunk)) return 1;
  // The caller closes once it has everything; what is queued still reaches it.
  char buf[64];
  while (recv(caller, buf, sizeof buf, 0) > 0) {
  }
  close(caller);
  close(listener);
  return 0;
}
