// A preloaded file-system fault for the e2e tests, chosen by QUIV_FAULT=<kind>:<path>:
//   eacces:<path>  opening <path> for writing fails with EACCES (a read-only file, even for root)
//   enospc:<path>  every write to <path> fails with ENOSPC and writes nothing (a full disk)
//   erofs:<dir>    anything that would change <dir> or a file in it fails with EROFS, and
//                  asking access(W_OK) of them says so
// Paths are matched as the program passes them, after its own case mapping. Other files, and
// the program without QUIV_FAULT, are untouched.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

struct Fault {
  std::string_view Kind;
  std::string_view Path;
};

Fault TheFault() {
  static const Fault fault = [] {
    const char* v = std::getenv("QUIV_FAULT");
    if (!v) return Fault{};
    const std::string_view all(v);
    const auto colon = all.find(':');
    if (colon == std::string_view::npos) return Fault{};
    return Fault{all.substr(0, colon), all.substr(colon + 1)};
  }();
  return fault;
}

bool Under(std::string_view path, std::string_view dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.remove_suffix(1);
  return path.starts_with(dir) && (path.size() == dir.size() || path[dir.size()] == '/');
}

// Descriptors open on the enospc file (a small fixed table is plenty for one test program).
int gFaulted[64];
int gFaultedCount = 0;

bool Faulted(int fd) {
  for (int i = 0; i < gFaultedCount; ++i)
    if (gFaulted[i] == fd) return true;
  return false;
}

template <typename F>
F Next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// -1 with errno set when the fault refuses this open; 0 to go on.
int Refuse(const char* path, int flags) {
  const Fault f = TheFault();
  if (f.Kind.empty() || !path) return 0;
  const bool writing = (flags & O_ACCMODE) != O_RDONLY || (flags & (O_CREAT | O_TRUNC));
  if (f.Kind == "eacces" && writing && std::string_view(path) == f.Path) {
    errno = EACCES;
    return -1;
  }
  if (f.Kind == "erofs" && writing && Under(path, f.Path)) {
    errno = EROFS;
    return -1;
  }
  return 0;
}

int Opened(const char* path, int fd) {
  const Fault f = TheFault();
  if (fd >= 0 && f.Kind == "enospc" && std::string_view(path) == f.Path && gFaultedCount < 64)
    gFaulted[gFaultedCount++] = fd;
  return fd;
}

int OpenWith(const char* name, const char* path, int flags, mode_t mode) {
  if (Refuse(path, flags) < 0) return -1;
  using OpenFn = int (*)(const char*, int, ...);
  static OpenFn real = Next<OpenFn>(name);
  return Opened(path, real(path, flags, mode));
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? va_arg(ap, mode_t) : 0;
  va_end(ap);
  return OpenWith("open", path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? va_arg(ap, mode_t) : 0;
  va_end(ap);
  return OpenWith("open64", path, flags, mode);
}

ssize_t write(int fd, const void* data, size_t size) {
  using WriteFn = ssize_t (*)(int, const void*, size_t);
  static WriteFn real = Next<WriteFn>("write");
  if (Faulted(fd)) {
    errno = ENOSPC;
    return -1;
  }
  return real(fd, data, size);
}

int close(int fd) {
  using CloseFn = int (*)(int);
  static CloseFn real = Next<CloseFn>("close");
  for (int i = 0; i < gFaultedCount; ++i) {
    if (gFaulted[i] == fd) gFaulted[i] = gFaulted[--gFaultedCount];
  }
  return real(fd);
}

int access(const char* path, int mode) {
  using AccessFn = int (*)(const char*, int);
  static AccessFn real = Next<AccessFn>("access");
  const Fault f = TheFault();
  if (f.Kind == "erofs" && (mode & W_OK) && Under(path, f.Path)) {
    errno = EROFS;
    return -1;
  }
  return real(path, mode);
}

int unlink(const char* path) {
  using UnlinkFn = int (*)(const char*);
  static UnlinkFn real = Next<UnlinkFn>("unlink");
  const Fault f = TheFault();
  if (f.Kind == "erofs" && Under(path, f.Path)) {
    errno = EROFS;
    return -1;
  }
  return real(path);
}

}  // extern "C"
