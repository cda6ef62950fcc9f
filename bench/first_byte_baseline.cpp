// The floor for the door's start: a minimal program that reads the same files the door
// reads at start (given as arguments), listens on a free port of 127.0.0.1, names it on
// standard error as the door does for listen:127.0.0.1:0, takes one caller and sends it its
// first bytes. Run by bench/goals_table.py beside the door.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::size_t total = 0;
  for (int i = 1; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    total += bytes.size();
  }
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  const int on = 1;
  setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  if (bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listener, 1) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    return 1;
  }
  std::fprintf(stderr, "first_byte_baseline: listening on 127.0.0.1:%u\n", unsigned{ntohs(a.sin_port)});
  const int caller = accept(listener, nullptr, nullptr);
  const unsigned char hello[] = {255, 251, 1, 255, 251, 3};
  if (send(caller, hello, sizeof hello, 0) != static_cast<ssize_t>(sizeof hello)) return 1;
  char buf[16];
  while (recv(caller, buf, sizeof buf, 0) > 0) {
  }
  close(caller);
  close(listener);
  return total == 0 ? 1 : 0;
}
