// The DOS file layer: DOS-style paths (either separator, drive letters mapped through
// QUIV_DRIVE_<L>, names matched without regard to case), sharing modes as non-blocking
// whole-file OFD locks, and DOS error numbers. Paths are never cut: one longer than 255
// characters fails with "path not found" instead of reaching some other file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quiv::platform {

enum class Access : std::uint8_t { Read, Write, ReadWrite };
// Compat and DenyNone take no lock; DenyWrite takes a read lock; DenyAll and DenyRead a
// write lock (on a read-only open the file is opened read/write for the lock when the
// permissions allow it, otherwise a read lock is the best we can hold).
enum class Share : std::uint8_t { Compat, DenyAll, DenyWrite, DenyRead, DenyNone };

// DOS error numbers as the run-time reports them.
inline constexpr int kDosFileNotFound = 2;
inline constexpr int kDosPathNotFound = 3;
inline constexpr int kDosTooManyFiles = 4;
inline constexpr int kDosAccessDenied = 5;
inline constexpr int kDosSharingViolation = 32;
inline constexpr int kDosReadFault = 100;   // disk read error
inline constexpr int kDosWriteFault = 101;  // disk write error
inline constexpr std::size_t kMaxDosPath = 255;
// What a DOS error number means, for messages ("file not found", "in use by another
// process (sharing violation)").
std::string DosErrorText(int dosError);

// DOS path -> host path: separators, drive mapping, case-insensitive look-up of each
// component that does not exist as spelled. New names keep their spelling.
// nullopt when the DOS path is longer than 255 characters.
std::optional<std::string> MapDosPath(std::string_view dosPath);

class DosFile {
 public:
  DosFile() = default;
  DosFile(DosFile&& other) noexcept;
  DosFile& operator=(DosFile&& other) noexcept;
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;
  ~DosFile();

  // Opens an existing file (create = false) or creates/truncates it (create = true; the
  // file is truncated only once its lock is held, so a refused open changes nothing).
  // On failure the result is closed and Error() holds the DOS error number.
  static DosFile Open(std::string_view dosPath, Access access, Share share, bool create = false);
  // Opens for appending, creating the file when missing (text files: the log).
  static DosFile OpenAppend(std::string_view dosPath);

  bool IsOpen() const { return fd_ >= 0; }
  int Error() const { return error_; }
  // Reads/writes as much as asked unless the file ends first; errors report -1 and set
  // Error() (100 / 101).
  long Read(std::span<std::uint8_t> out);
  long Write(std::span<const std::uint8_t> data);
  bool Seek(long offset);
  long Position() const;
  long Size() const;
  bool Truncate(long size);
  void Close();
  int Descriptor() const { return fd_; }

 private:
  int fd_ = -1;
  int error_ = 0;
};

bool FileExists(std::string_view dosPath);  // any kind of directory entry
// The directory entry itself, links not followed: a link to itself or to nowhere exists.
bool EntryExists(std::string_view dosPath);
// Empty when dosPath is a regular file (links followed); otherwise why it cannot be read as
// one: the system's reason ("Too many levels of symbolic links") or what it is instead ("a
// directory", "a FIFO", "a socket", "a device"). A FIFO is never opened: that would wait.
std::string NotARegularFile(std::string_view dosPath);
bool DirectoryExists(std::string_view dosPath);
// A path as messages show it: the host's path, absolute, each component that exists spelled
// as it is on disk (DOS names are found without regard to case; the sysop looks for the file
// by the name the message gives). What does not exist stays as given.
std::string ShownPath(std::string_view dosPath);
// Empty when the door's user may write the file: an existing one, or (create) a new one in its
// directory; otherwise why not, as the system says it ("permission denied", "read-only file
// system", "no such directory", "a directory"). An existing file is opened for writing and
// closed again; nothing is written, created or locked.
std::string WriteRefusal(std::string_view dosPath, bool create);
// Empty when the door's user may make files in the directory; otherwise why not, in the same
// words ("no such directory", "permission denied", "read-only file system"). Nothing is made.
std::string DirectoryWriteRefusal(std::string_view dosDir);
bool DeleteFile(std::string_view dosPath);
// The current directory as the system reports it, whole ('/' as the separator).
std::string CurrentDirectory();
bool ChangeDirectory(std::string_view dosPath);
// Whole file into memory; nullopt when it cannot be opened or read.
std::optional<std::string> ReadWholeFile(std::string_view dosPath);

}  // namespace quiv::platform
