// A preload for the benchmarks that counts the send calls of the program it is loaded into
// (the door, a baseline): QUIV_COUNT_SENDS names a file of two 64-bit counters, calls and
// bytes, which the bench reads while the program runs, so a display's own sends can be told
// from the rest of the call's. Sockets are written with send(); write() is not counted.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>

namespace {
std::atomic<std::uint64_t>* gCounters = nullptr;

__attribute__((constructor)) void MapCounters() {
  const char* path = std::getenv("QUIV_COUNT_SENDS");
  if (!path) return;
  const int fd = open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;
  constexpr std::size_t kSize = 2 * sizeof(std::uint64_t);
  if (ftruncate(fd, kSize) == 0) {
    void* p = mmap(nullptr, kSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (p != MAP_FAILED) gCounters = static_cast<std::atomic<std::uint64_t>*>(p);
  }
  close(fd);
}

void Count(ssize_t result) {
  if (!gCounters) return;
  gCounters[0].fetch_add(1, std::memory_order_relaxed);
  if (result > 0) gCounters[1].fetch_add(static_cast<std::uint64_t>(result), std::memory_order_relaxed);
}

template <typename F>
F Next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}
}  // namespace

extern "C" {
ssize_t send(int fd, const void* buf, size_t n, int flags) {
  static const auto real = Next<ssize_t (*)(int, const void*, size_t, int)>("send");
  const ssize_t r = real(fd, buf, n, flags);
  Count(r);
  return r;
}

ssize_t sendto(int fd, const void* buf, size_t n, int flags, const sockaddr* to, socklen_t len) {
  static const auto real = Next<ssize_t (*)(int, const void*, size_t, int, const sockaddr*, socklen_t)>("sendto");
  const ssize_t r = real(fd, buf, n, flags, to, len);
  Count(r);
  return r;
}

ssize_t sendmsg(int fd, const msghdr* msg, int flags) {
  static const auto real = Next<ssize_t (*)(int, const msghdr*, int)>("sendmsg");
  const ssize_t r = real(fd, msg, flags);
  Count(r);
  return r;
}
}
