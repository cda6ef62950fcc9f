// Shared files over the DOS file layer's sharing locks (whole-file OFD locks). Two things
// the layer leaves to us: the wait while another node holds the file, which must keep the
// call alive, and a whole-file replacement that a crash cannot leave half done (written
// beside the file and renamed over it; a node that locked the old file in the meantime
// sees it was replaced and opens again).
#include <quiv/door.h>
#include <quiv/shared_file.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "kit/input/key_input.h"
#include "kit/public/data_trouble.h"
#include "kit/public/door_session.h"
#include "kit/res/door_log.h"
#include "kit/term/formatted_output.h"
#include "platform/dos_file.h"

namespace quiv {

namespace pf = platform;

struct SharedFile::Impl {
  detail::DoorSession* Session = nullptr;  // the sysop is told of its faults through it
  pf::DosFile File;
  std::string Path;      // as the door named it, for messages
  std::string HostPath;  // where it is
  bool Writable = false;
  bool Missing = false;
  std::string Error;
};

namespace {

constexpr std::uint16_t kTick = 55;         // ms between tries while another node holds it
constexpr int kNoticeAfter = 1000;          // ms before the caller is told it waits

std::string Failure(const std::string& path, int error) { return path + ": " + pf::DosErrorText(error); }

// The open file is still the one the path names: a node that replaced it while this one
// waited for its lock leaves this one holding the old file.
bool StillNamed(const pf::DosFile& f, const std::string& hostPath) {
  struct stat held {}, named {};
  if (::fstat(f.Descriptor(), &held) != 0 || ::stat(hostPath.c_str(), &named) != 0) return false;
  return held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// The sysop's words for it: the system's own for a write (a read-only mount is not a
// permission), else the kit's for the DOS error.
void TellOpenTrouble(const SharedFile::Impl& f, int dosError) {
  std::string why = f.Writable ? pf::WriteRefusal(f.Path, true) : std::string();
  if (why.empty()) why = CannotOpenReason(dosError);
  detail::TellSharedFileTrouble(*f.Session, f.Path, "opened", why);
}

void TellWriteTrouble(const SharedFile::Impl& f, int dosError) {
  if (f.Session) detail::TellSharedFileTrouble(*f.Session, f.Path, "written", pf::DosErrorText(dosError));
}

}  // namespace

SharedFile::SharedFile() = default;
SharedFile::SharedFile(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SharedFile::~SharedFile() = default;
SharedFile::SharedFile(SharedFile&&) noexcept = default;
SharedFile& SharedFile::operator=(SharedFile&&) noexcept = default;

bool SharedFile::IsOpen() const { return impl_ && impl_->File.IsOpen(); }
bool SharedFile::Missing() const { return impl_ && impl_->Missing; }
const std::string& SharedFile::Error() const {
  static const std::string kNotOpened = "the file was not opened";
  return impl_ ? impl_->Error : kNotOpened;
}

long long SharedFile::Size() {
  if (!IsOpen()) return -1;
  const long size = impl_->File.Size();
  if (size < 0) impl_->Error = Failure(impl_->Path, impl_->File.Error());
  return size;
}

long long SharedFile::ReadAt(long long offset, std::span<std::uint8_t> out) {
  if (!IsOpen()) return -1;
  if (offset < 0 || !impl_->File.Seek(static_cast<long>(offset))) {
    impl_->Error = Failure(impl_->Path, pf::kDosReadFault);
    return -1;
  }
  const long n = impl_->File.Read(out);
  if (n < 0) impl_->Error = Failure(impl_->Path, impl_->File.Error());
  return n;
}

bool SharedFile::WriteAt(long long offset, std::span<const std::uint8_t> data) {
  if (!IsOpen()) return false;
  if (!impl_->Writable) {
    impl_->Error = impl_->Path + ": opened for reading";
    return false;
  }
  if (offset < 0 || !impl_->File.Seek(static_cast<long>(offset)) ||
      impl_->File.Write(data) != static_cast<long>(data.size())) {
    const int error = impl_->File.Error() ? impl_->File.Error() : pf::kDosWriteFault;
    impl_->Error = Failure(impl_->Path, error);
    TellWriteTrouble(*impl_, error);
    return false;
  }
  return true;
}

std::optional<std::string> SharedFile::ReadAll() {
  if (Missing()) return std::string();
  const long long size = Size();
  if (size < 0) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(size), '\0');
  const long long got = ReadAt(0, {reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()});
  if (got < 0) return std::nullopt;
  bytes.resize(static_cast<std::size_t>(got));
  return bytes;
}

bool SharedFile::ReplaceAll(std::string_view bytes) {
  if (!IsOpen()) return false;
  Impl& f = *impl_;
  if (!f.Writable) {
    f.Error = f.Path + ": opened for reading";
    return false;
  }
  // Beside the file (the same file system, so the rename is one step), with its mode.
  const std::string temp = f.HostPath + ".new" + std::to_string(::getpid());
  struct stat held {};
  const mode_t mode = ::fstat(f.File.Descriptor(), &held) == 0 ? (held.st_mode & 07777) : 0644;
  pf::DosFile out = pf::DosFile::Open(temp, pf::Access::Write, pf::Share::DenyAll, true);
  const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  bool ok = out.IsOpen() && out.Write(data) == static_cast<long>(data.size()) &&
            ::fchmod(out.Descriptor(), mode) == 0 && ::fsync(out.Descriptor()) == 0;
  const int error = out.IsOpen() ? (out.Error() ? out.Error() : pf::kDosWriteFault) : out.Error();
  out.Close();
  ok = ok && std::rename(temp.c_str(), f.HostPath.c_str()) == 0;
  if (!ok) {
    std::remove(temp.c_str());
    f.Error = Failure(f.Path, error);
    TellWriteTrouble(f, error);
    return false;
  }
  Close();
  return true;
}

void SharedFile::Close() {
  if (impl_) impl_->File.Close();
}

SharedFile Door::OpenShared(std::string_view path, ShareMode mode, int timeoutMs, std::string_view notice) {
  auto f = std::make_unique<SharedFile::Impl>();
  f->Session = s_;
  f->Path = std::string(path);
  f->HostPath = pf::MapDosPath(path).value_or(f->Path);
  f->Writable = mode == ShareMode::Write;
  const pf::Access access = f->Writable ? pf::Access::ReadWrite : pf::Access::Read;
  const pf::Share share = f->Writable ? pf::Share::DenyAll : pf::Share::DenyWrite;
  bool told = false;
  for (int waited = 0;;) {
    pf::DosFile file = pf::DosFile::Open(path, access, share);
    if (!file.IsOpen() && file.Error() == pf::kDosFileNotFound && f->Writable) {
      // Made without truncating: a node that made it a moment ago keeps what it wrote.
      pf::DosFile made = pf::DosFile::OpenAppend(path);
      if (made.IsOpen()) {
        made.Close();
        continue;
      }
      f->Error = Failure(f->Path, made.Error());
      TellOpenTrouble(*f, made.Error());
      return SharedFile(std::move(f));
    }
    if (file.IsOpen()) {
      if (!StillNamed(file, f->HostPath)) continue;  // replaced while we waited: the new one
      f->File = std::move(file);
      return SharedFile(std::move(f));
    }
    if (!file.IsOpen() && file.Error() == pf::kDosFileNotFound) {
      f->Missing = true;
      return SharedFile(std::move(f));
    }
    if (file.Error() != pf::kDosSharingViolation) {
      f->Error = Failure(f->Path, file.Error());
      TellOpenTrouble(*f, file.Error());
      return SharedFile(std::move(f));
    }
    if (waited >= timeoutMs) {
      f->Error = f->Path + ": in use by another node for too long";
      detail::TellSharedFileTrouble(*s_, f->Path, "opened",
                                    "in use by another node: waited " + std::to_string(timeoutMs) + " ms");
      return SharedFile(std::move(f));
    }
    if (!told && waited >= kNoticeAfter && !notice.empty()) {
      WriteLiteral(s_->State.Channels, std::string(notice) + "\r\n");
      told = true;
    }
    DoorState& s = s_->State;
    quiv::Pause(s.OwnKeys, kTick);  // the call is looked after meanwhile
    waited += kTick;
  }
}

}  // namespace quiv
