// Skeleton of the DOS file layer; the foundation issue adds case-insensitive look-up,
// drive mapping and sharing locks.
#include "platform/dos_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace quiv::platform {

std::optional<std::string> MapDosPath(std::string_view dosPath) {
  std::string p(dosPath);
  for (char& c : p)
    if (c == '\\') c = '/';
  if (p.size() >= 2 && p[1] == ':' && std::isalpha(static_cast<unsigned char>(p[0]))) {
    std::string var = "QUIV_DRIVE_";
    var += static_cast<char>(std::toupper(static_cast<unsigned char>(p[0])));
    const char* root = std::getenv(var.c_str());
    std::string rest = p.substr(2);
    p = std::string(root ? root : "/") + "/" + rest;
  }
  if (p.size() > 255) return std::nullopt;
  return p;
}

DosFile::DosFile(DosFile&& o) noexcept : fd_(o.fd_), error_(o.error_) { o.fd_ = -1; }
DosFile& DosFile::operator=(DosFile&& o) noexcept {
  if (this != &o) {
    Close();
    fd_ = o.fd_;
    error_ = o.error_;
    o.fd_ = -1;
  }
  return *this;
}
DosFile::~DosFile() { Close(); }

static int DosErrorFromErrno(int e) {
  switch (e) {
    case ENOENT: return kDosFileNotFound;
    case ENOTDIR: return kDosPathNotFound;
    default: return kDosAccessDenied;
  }
}

DosFile DosFile::Open(std::string_view dosPath, Access access, Share, bool create) {
  DosFile f;
  auto host = MapDosPath(dosPath);
  if (!host) {
    f.error_ = kDosPathNotFound;
    return f;
  }
  int flags = access == Access::Read ? O_RDONLY : access == Access::Write ? O_WRONLY : O_RDWR;
  if (create) flags |= O_CREAT | O_TRUNC;
  f.fd_ = ::open(host->c_str(), flags | O_CLOEXEC, 0666);
  if (f.fd_ < 0) f.error_ = DosErrorFromErrno(errno);
  return f;
}

DosFile DosFile::OpenAppend(std::string_view dosPath) {
  DosFile f;
  auto host = MapDosPath(dosPath);
  if (!host) {
    f.error_ = kDosPathNotFound;
    return f;
  }
  f.fd_ = ::open(host->c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (f.fd_ < 0) f.error_ = DosErrorFromErrno(errno);
  return f;
}

long DosFile::Read(std::span<std::uint8_t> out) {
  std::size_t got = 0;
  while (got < out.size()) {
    const ssize_t n = ::read(fd_, out.data() + got, out.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      error_ = 100;
      return -1;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return static_cast<long>(got);
}

long DosFile::Write(std::span<const std::uint8_t> data) {
  std::size_t put = 0;
  while (put < data.size()) {
    const ssize_t n = ::write(fd_, data.data() + put, data.size() - put);
    if (n < 0) {
      if (errno == EINTR) continue;
      error_ = 101;
      return -1;
    }
    put += static_cast<std::size_t>(n);
  }
  return static_cast<long>(put);
}

bool DosFile::Seek(long offset) { return ::lseek(fd_, offset, SEEK_SET) == offset; }
long DosFile::Size() const {
  struct stat st{};
  return ::fstat(fd_, &st) == 0 ? static_cast<long>(st.st_size) : -1;
}
void DosFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool FileExists(std::string_view dosPath) {
  auto host = MapDosPath(dosPath);
  struct stat st{};
  return host && ::stat(host->c_str(), &st) == 0;
}
bool DeleteFile(std::string_view dosPath) {
  auto host = MapDosPath(dosPath);
  return host && ::unlink(host->c_str()) == 0;
}
std::string CurrentDirectory() {
  char buf[PATH_MAX];
  return ::getcwd(buf, sizeof buf) ? std::string(buf) : std::string("/");
}
bool ChangeDirectory(std::string_view dosPath) {
  auto host = MapDosPath(dosPath);
  return host && ::chdir(host->c_str()) == 0;
}
std::optional<std::string> ReadWholeFile(std::string_view dosPath) {
  auto host = MapDosPath(dosPath);
  if (!host) return std::nullopt;
  std::ifstream in(*host, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace quiv::platform
