/// @file
/// Files that every node of the BBS shares, under locks the file itself holds (no registry
/// every node must agree on), and typed fixed-size records over them.
///
/// A SharedFile comes from Door::OpenShared, which waits while another node holds the file
/// (keys, carrier and the time limit are still looked after, and the caller is told after a
/// second), and creates a missing file for writing without ever truncating one that a node
/// made a moment ago. A reader lets other readers in and keeps writers out; a writer keeps
/// everyone out. The lock lasts until the SharedFile closes or goes out of scope: keep it
/// for one read, one change, one read-change-write, never across a wait for the caller.
#pragma once

// Without C++20 the first error would be deep in a template; one line says why instead.
#if __cplusplus < 202002L
#error "<quiv/shared_file.h> needs C++20 (-std=c++20)"
#else

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace quiv {

/// How a shared file is opened.
enum class ShareMode : std::uint8_t {
  Read,   ///< to read it: other readers may hold it too, writers wait
  Write,  ///< to change it: every other node waits; made (empty) when missing
};

/// A file opened for sharing (above). Move-only; closing releases the lock.
class SharedFile {
 public:
  /// A file not opened.
  SharedFile();
  /// Closes the file.
  ~SharedFile();
  /// Moves the open file (and its lock).
  SharedFile(SharedFile&&) noexcept;
  /// Moves the open file (and its lock); the one moved to closes first.
  SharedFile& operator=(SharedFile&&) noexcept;

  /// The file is open and its lock held.
  bool IsOpen() const;
  /// A Read open found no file: an empty file to its reader, not an error.
  bool Missing() const;
  /// Why the file is not open, or why the last call on it failed, with its path ("...:
  /// in use by another node"); empty when nothing failed.
  const std::string& Error() const;

  /// The file's size in bytes; -1 on a failure (Error says why).
  long long Size();
  /// Reads bytes at offset into out; the count read (fewer at the end of the file), -1 on
  /// a failure.
  long long ReadAt(long long offset, std::span<std::uint8_t> out);
  /// Writes data at offset (Write mode); false on a failure, which Error names.
  bool WriteAt(long long offset, std::span<const std::uint8_t> data);
  /// The whole file.
  std::optional<std::string> ReadAll();
  /// Replaces the whole file with bytes in one step a crash cannot split: the new text is
  /// written beside it and put in its place by a rename, so a reader finds the old file or
  /// the new one, never a part (Write mode). The file closes after, its lock released; the
  /// next node to open it gets the new one.
  bool ReplaceAll(std::string_view bytes);
  /// Releases the lock and closes the file; a second Close does nothing.
  void Close();

  /// The file's insides; made by Door::OpenShared.
  struct Impl;
  /// Made by Door::OpenShared.
  explicit SharedFile(std::unique_ptr<Impl> impl);

 private:
  std::unique_ptr<Impl> impl_;
};

/// Typed fixed-size records over an open SharedFile: record i is the sizeof(T) bytes at
/// offset i * sizeof(T), the object's own bytes. T must be trivially copyable; make it of
/// quiv::PString, quiv::Word and the like (record.h) so its layout is the same on every
/// machine. A part record at the end of the file (a crash while one was added) is no record:
/// Count leaves it out and Append writes over it.
template <class T>
class RecordFile {
  static_assert(std::is_trivially_copyable_v<T>, "a record is its bytes: make it trivially copyable");

 public:
  /// Records over file, which must stay open while this is used.
  explicit RecordFile(SharedFile& file) : file_(file) {}

  /// Whole records in the file; 0 for a missing file, -1 on a failure.
  long long Count() { return file_.Missing() ? 0 : Whole(file_.Size()); }
  /// Record index, or nullopt when there is none (past the end, or a failure).
  std::optional<T> Read(long long index) {
    T record;
    std::uint8_t* bytes = reinterpret_cast<std::uint8_t*>(&record);
    if (index < 0 || file_.ReadAt(index * Size(), {bytes, sizeof(T)}) != Size()) return std::nullopt;
    return record;
  }
  /// The last count records, oldest first (all of them when there are fewer).
  std::vector<T> ReadLast(long long count) {
    std::vector<T> records;
    const long long whole = Count();
    for (long long i = whole > count ? whole - count : 0; i < whole; ++i)
      if (std::optional<T> r = Read(i)) records.push_back(*r);
    return records;
  }
  /// Every record, oldest first.
  std::vector<T> ReadAll() { return ReadLast(Count()); }
  /// Writes record index (an existing one, or the next after the last); false on a failure.
  bool Update(long long index, const T& record) {
    const long long whole = Count();
    if (index < 0 || whole < 0 || index > whole) return false;
    return file_.WriteAt(index * Size(), {reinterpret_cast<const std::uint8_t*>(&record), sizeof(T)});
  }
  /// Adds a record after the last whole one; its index, or -1 on a failure.
  long long Append(const T& record) {
    const long long whole = Count();
    if (whole < 0 || !Update(whole, record)) return -1;
    return whole;
  }

 private:
  static constexpr long long Size() { return static_cast<long long>(sizeof(T)); }
  static long long Whole(long long bytes) { return bytes < 0 ? -1 : bytes / Size(); }
  SharedFile& file_;
};

}  // namespace quiv

#endif  // C++20
