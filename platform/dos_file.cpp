#include "platform/dos_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/ascii_case.h"

namespace quiv::platform {
namespace {

// lstat counts a symbolic link as existing even when its target is missing.
bool Exists(const std::string& path) {
  struct stat st{};
  return ::lstat(path.c_str(), &st) == 0;
}

// The entry of dir whose name matches name without regard to case; the smallest such
// name when several do, so the choice does not depend on directory order.
std::optional<std::string> FindIgnoringCase(const std::string& dir, std::string_view name) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return std::nullopt;
  std::optional<std::string> best;
  while (const dirent* e = ::readdir(d)) {
    std::string_view entry = e->d_name;
    // The comparison is by byte value, so README wins over readme.
    if (EqualsIgnoringCase(entry, name) && (!best || entry < *best)) best = std::string(entry);
  }
  ::closedir(d);
  return best;
}

int DosErrorFromErrno(int e, const std::string& hostPath) {
  switch (e) {
    case ENOENT: {
      // A missing directory on the way is "path not found", a missing last name "file".
      const auto slash = hostPath.rfind('/');
      // Without a directory part, or directly under the root, the parent is taken to exist and
      // only the file can be missing.
      if (slash == std::string::npos || slash == 0) return kDosFileNotFound;
      struct stat st{};
      return ::stat(hostPath.substr(0, slash).c_str(), &st) == 0 ? kDosFileNotFound
                                                                 : kDosPathNotFound;
    }
    case ENOTDIR:
    case ENAMETOOLONG:
      return kDosPathNotFound;
    case EMFILE:
    case ENFILE:
      return kDosTooManyFiles;
    default:
      return kDosAccessDenied;
  }
}

// Does not wait: a conflicting lock fails at once with errno set for the caller. An OFD lock
// belongs to the open file, not the process, so two opens within one process also conflict. The
// zeroed l_pid is required for this kind of lock.
bool TakeLock(int fd, short type) {
  struct flock lk{};
  lk.l_type = type;
  lk.l_whence = SEEK_SET;
  lk.l_start = 0;
  lk.l_len = 0;  // whole file, also what it grows to
  while (::fcntl(fd, F_OFD_SETLK, &lk) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

// A path on a drive, relative to the drive's root, with "." and ".." taken out: as on DOS,
// ".." stops at the root, so a path never leaves the directory its drive is mapped to.
std::string InsideDrive(std::string_view rest) {
  // For "/GAMES/../../X.DAT" the first ".." removes GAMES, the second finds nothing to remove, and
  // the result is "X.DAT".
  std::vector<std::string_view> parts;
  std::size_t i = 0;
  while (i < rest.size()) {
    std::size_t j = rest.find('/', i);
    if (j == std::string_view::npos) j = rest.size();
    const std::string_view part = rest.substr(i, j - i);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    i = j + 1;
  }
  std::string out;
  for (const std::string_view part : parts) {
    if (!out.empty()) out += '/';
    out += part;
  }
  // A trailing slash is kept because it marks the name as a directory.
  if (!out.empty() && rest.ends_with('/')) out += '/';
  return out;
}

}  // namespace

std::string DosErrorText(int dosError) {
  switch (dosError) {
    case kDosFileNotFound: return "file not found";
    case kDosPathNotFound: return "path not found";
    case kDosTooManyFiles: return "too many open files";
    case kDosAccessDenied: return "access denied";
    case kDosSharingViolation: return "in use by another process (sharing violation)";
    case kDosReadFault: return "read error";
    case kDosWriteFault: return "write error";
    default: return "DOS error " + std::to_string(dosError);
  }
}

std::optional<std::string> MapDosPath(std::string_view dosPath) {
  if (dosPath.size() > kMaxDosPath) return std::nullopt;
  std::string p(dosPath);
  std::replace(p.begin(), p.end(), '\\', '/');
  if (p.size() >= 2 && p[1] == ':' &&
      ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'))) {
    std::string var = "QUIV_DRIVE_";
    var += AsciiUpper(p[0]);
    const char* root = std::getenv(var.c_str());
    std::string base = root && *root ? root : "/";
    if (base.back() != '/') base += '/';
    p = base + InsideDrive(p.substr(2));
  }
  if (p.empty() || Exists(p)) return p;

  // Walk the components, replacing each one that does not exist as spelled by its
  // case-insensitive match. From the first one that has no match on, the rest is kept as
  // given (a new file or directory keeps its spelling).
  std::string out;
  std::size_t i = 0;
  if (p.front() == '/') {
    out = "/";
    i = 1;
  }
  bool matching = true;
  while (i <= p.size()) {
    std::size_t j = p.find('/', i);
    if (j == std::string::npos) j = p.size();
    std::string part = p.substr(i, j - i);
    const bool last = j == p.size();
    if (!part.empty()) {
      std::string candidate = out + part;
      if (matching && part != "." && part != ".." && !Exists(candidate)) {
        if (auto found = FindIgnoringCase(out, part))
          candidate = out + *found;
        else
          matching = false;
      }
      out = candidate;
      if (!last) out += '/';
    } else if (last && !out.empty() && out.back() != '/') {
      out += '/';
    }
    i = j + 1;
  }
  return out;
}

// The source gives up its descriptor; otherwise both destructors would close the same number.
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

// On failure the returned file is closed and carries the DOS error. The steps are open, refuse
// directories, lock, and only then empty the file.
DosFile DosFile::Open(std::string_view dosPath, Access access, Share share, bool create) {
  DosFile f;
  const auto host = MapDosPath(dosPath);
  if (!host) {
    f.error_ = kDosPathNotFound;
    return f;
  }
  const int asked = access == Access::Read ? O_RDONLY : access == Access::Write ? O_WRONLY : O_RDWR;
  short lock = F_UNLCK;
  // A read lock keeps out writers' locks but not other readers'. A write lock keeps out both, and
  // DenyRead uses it too because there is no lock that excludes readers alone. Other share modes
  // take none. These locks are advisory, so an open without a lock is not stopped by one.
  if (share == Share::DenyWrite) lock = F_RDLCK;
  if (share == Share::DenyAll || share == Share::DenyRead) lock = F_WRLCK;
  // A read lock needs read access and a write lock write access on the descriptor.
  int flags = asked;
  if ((lock == F_RDLCK && access == Access::Write) || (lock == F_WRLCK && access == Access::Read))
    flags = O_RDWR;
  // O_TRUNC is left out on purpose: it would wipe a file that another process has locked before
  // the lock could be tested.
  const int extra = O_CLOEXEC | (create ? O_CREAT : 0);
  f.fd_ = ::open(host->c_str(), flags | extra, 0666);
  // For a read-only file opened with DenyAll this falls back to a read lock, which still conflicts
  // with write locks but lets other read locks in.
  if (f.fd_ < 0 && flags != asked && (errno == EACCES || errno == EROFS || errno == EPERM)) {
    // No permission for the wider open the lock wanted: hold the lock we can.
    lock = access == Access::Read ? F_RDLCK : F_WRLCK;
    f.fd_ = ::open(host->c_str(), asked | extra, 0666);
  }
  if (f.fd_ < 0) {
    f.error_ = DosErrorFromErrno(errno, *host);
    return f;
  }
  // The host lets a directory be opened for reading, so it has to be refused here.
  struct stat st{};
  if (::fstat(f.fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
    f.Close();
    f.error_ = kDosAccessDenied;
    return f;
  }
  if (lock != F_UNLCK && !TakeLock(f.fd_, lock)) {
    // Saved first, because close may change errno.
    const int e = errno;
    f.Close();
    f.error_ = (e == EAGAIN || e == EACCES) ? kDosSharingViolation : kDosAccessDenied;
    return f;
  }
  if (create && ::ftruncate(f.fd_, 0) != 0) {
    f.Close();
    f.error_ = kDosAccessDenied;
  }
  return f;
}

// Takes no lock. O_APPEND moves to the end for each write, so output from several writers is added
// rather than written over.
DosFile DosFile::OpenAppend(std::string_view dosPath) {
  DosFile f;
  const auto host = MapDosPath(dosPath);
  if (!host) {
    f.error_ = kDosPathNotFound;
    return f;
  }
  f.fd_ = ::open(host->c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (f.fd_ < 0) f.error_ = DosErrorFromErrno(errno, *host);
  return f;
}

namespace {
// All of bytes read or written, however the system splits the call or a signal cuts it
// short; the count done (a read stops at the file's end), or -1 with error set to fault.
template <class Byte, class Call>
long Transfer(int fd, std::span<Byte> bytes, Call call, int fault, int& error) {
  if (fd < 0) {
    error = fault;
    return -1;
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = call(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = fault;
      return -1;
    }
    if (n == 0) break;  // the end of the file; a write that takes nothing is not retried forever
    done += static_cast<std::size_t>(n);
  }
  return static_cast<long>(done);
}
}  // namespace

long DosFile::Read(std::span<std::uint8_t> out) { return Transfer(fd_, out, ::read, kDosReadFault, error_); }

long DosFile::Write(std::span<const std::uint8_t> data) {
  return Transfer(fd_, data, ::write, kDosWriteFault, error_);
}

// A position past the end is accepted; a later write there leaves a gap that reads as zeros.
bool DosFile::Seek(long offset) {
  return fd_ >= 0 && offset >= 0 && ::lseek(fd_, offset, SEEK_SET) == offset;
}
long DosFile::Position() const {
  return fd_ >= 0 ? static_cast<long>(::lseek(fd_, 0, SEEK_CUR)) : -1;
}
long DosFile::Size() const {
  struct stat st{};
  return fd_ >= 0 && ::fstat(fd_, &st) == 0 ? static_cast<long>(st.st_size) : -1;
}
// Can also lengthen the file with zeros, and leaves the read and write position where it was.
bool DosFile::Truncate(long size) { return fd_ >= 0 && size >= 0 && ::ftruncate(fd_, size) == 0; }
void DosFile::Close() {
  if (fd_ >= 0) ::close(fd_);  // also drops the OFD lock
  fd_ = -1;
}

bool FileExists(std::string_view dosPath) {
  const auto host = MapDosPath(dosPath);
  struct stat st{};
  return host && ::stat(host->c_str(), &st) == 0;
}
bool EntryExists(std::string_view dosPath) {
  const auto host = MapDosPath(dosPath);
  return host && Exists(*host);
}
std::string NotARegularFile(std::string_view dosPath) {
  const auto host = MapDosPath(dosPath);
  if (!host) return std::strerror(ENAMETOOLONG);
  struct stat st{};
  if (::stat(host->c_str(), &st) != 0) return std::strerror(errno);
  if (S_ISREG(st.st_mode)) return {};
  if (S_ISDIR(st.st_mode)) return "a directory";
  if (S_ISFIFO(st.st_mode)) return "a FIFO";
  if (S_ISSOCK(st.st_mode)) return "a socket";
  return "a device";
}
bool DirectoryExists(std::string_view dosPath) {
  const auto host = MapDosPath(dosPath);
  struct stat st{};
  return host && ::stat(host->c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
bool DeleteFile(std::string_view dosPath) {
  const auto host = MapDosPath(dosPath);
  return host && ::unlink(host->c_str()) == 0;
}
std::string ShownPath(std::string_view dosPath) {
  std::string host = MapDosPath(dosPath).value_or(std::string(dosPath));
  if (!host.empty() && host.front() != '/') host = CurrentDirectory() + "/" + host;
  return host;
}

namespace {
// The system's words, in the case the kit's messages use ("permission denied").
std::string SystemReason(int error) {
  std::string text = std::strerror(error);
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = static_cast<char>(text[0] - 'A' + 'a');
  return text;
}

std::string HostDirectoryRefusal(const std::string& dir) {
  struct stat st{};
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return "no such directory";
  return ::access(dir.c_str(), W_OK | X_OK) == 0 ? std::string() : SystemReason(errno);
}
}  // namespace

std::string WriteRefusal(std::string_view dosPath, bool create) {
  const auto host = MapDosPath(dosPath);
  if (!host) return SystemReason(ENAMETOOLONG);
  struct stat st{};
  if (::stat(host->c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return "a directory";
    if (!S_ISREG(st.st_mode)) return ::access(host->c_str(), W_OK) == 0 ? std::string() : SystemReason(errno);
    // Opened for writing and closed again, as the write at the end will open it (root, a
    // read-only mount): nothing is written, created, truncated or locked.
    const int fd = ::open(host->c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return SystemReason(errno);
    ::close(fd);
    return {};
  }
  if (errno != ENOENT || !create) return SystemReason(errno);
  const std::size_t slash = host->rfind('/');
  return HostDirectoryRefusal(slash == std::string::npos ? "." : slash == 0 ? "/" : host->substr(0, slash));
}

std::string DirectoryWriteRefusal(std::string_view dosDir) {
  const auto host = MapDosPath(dosDir);
  if (!host) return SystemReason(ENAMETOOLONG);
  return HostDirectoryRefusal(host->empty() ? "." : *host);
}

std::string CurrentDirectory() {
  // Grown until the whole path fits: a cut directory would name another place.
  std::vector<char> buf(256);
  for (;;) {
    if (::getcwd(buf.data(), buf.size())) return std::string(buf.data());
    if (errno != ERANGE) return "/";
    buf.resize(buf.size() * 2);
  }
}
bool ChangeDirectory(std::string_view dosPath) {
  const auto host = MapDosPath(dosPath);
  return host && ::chdir(host->c_str()) == 0;
}
std::optional<std::string> ReadWholeFile(std::string_view dosPath) {
  DosFile f = DosFile::Open(dosPath, Access::Read, Share::Compat);
  if (!f.IsOpen()) return std::nullopt;
  std::string out;
  std::uint8_t chunk[65536];
  for (;;) {
    const long n = f.Read(chunk);
    if (n < 0) return std::nullopt;
    out.append(reinterpret_cast<const char*>(chunk), static_cast<std::size_t>(n));
    if (n < static_cast<long>(sizeof chunk)) return out;
  }
}

}  // namespace quiv::platform
