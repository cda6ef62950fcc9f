#include "wall_file.h"

#include <cstdint>
#include <span>

#include "kit/input/key_input.h"
#include "kit/term/door_output.h"
#include "platform/dos_file.h"

namespace wall {
namespace {

namespace pf = quiv::platform;

constexpr std::uint16_t kTick = 55;          // ms between tries while another node holds the file
constexpr int kPatience = 10000;             // ms before giving up on it

std::string Failure(const std::string& path, int error) {
  return path + ": " + pf::DosErrorText(error);
}

// Opens the file under its lock, waiting (idling, keys still serviced) while another node
// holds a lock that keeps this one out; the caller is told once that it waits.
pf::DosFile OpenLocked(quiv::DoorState& s, const std::string& path, pf::Access access, pf::Share share) {
  bool told = false;
  for (int waited = 0;; waited += kTick) {
    pf::DosFile f = pf::DosFile::Open(path, access, share);
    if (f.IsOpen() || f.Error() != pf::kDosSharingViolation || waited >= kPatience) return f;
    if (!told) {
      quiv::WriteLn(s, "`F8:The wall is in use on another node, waiting...`F7:");
      told = true;
    }
    quiv::Pause(s, kTick);
  }
}

}  // namespace

ReadResult ReadLast(quiv::DoorState& s, const std::string& path, std::size_t count) {
  ReadResult r;
  pf::DosFile f = OpenLocked(s, path, pf::Access::Read, pf::Share::DenyWrite);
  if (!f.IsOpen()) {
    if (f.Error() != pf::kDosFileNotFound) r.Error = Failure(path, f.Error());
    return r;
  }
  const long size = f.Size();
  if (size < 0) {
    r.Error = Failure(path, f.Error());
    return r;
  }
  const std::size_t whole = static_cast<std::size_t>(size) / kRecordSize;
  const std::size_t first = whole > count ? whole - count : 0;
  std::vector<std::uint8_t> bytes((whole - first) * kRecordSize);
  if (!f.Seek(static_cast<long>(first * kRecordSize)) ||
      f.Read(bytes) != static_cast<long>(bytes.size())) {
    r.Error = Failure(path, f.Error() ? f.Error() : pf::kDosReadFault);
    return r;
  }
  for (std::size_t at = 0; at < bytes.size(); at += kRecordSize) {
    const std::span<const std::uint8_t> rec(bytes.data() + at, kRecordSize);
    r.Lines.push_back({quiv::GetPString(rec, kText), quiv::GetPString(rec, kAuthor), quiv::GetPString(rec, kDate)});
  }
  return r;
}

std::string Append(quiv::DoorState& s, const std::string& path, const Line& line) {
  std::array<std::uint8_t, kRecordSize> rec{};
  quiv::SetPString(rec, kText, line.Text);
  quiv::SetPString(rec, kAuthor, line.Author);
  quiv::SetPString(rec, kDate, line.Date);
  pf::DosFile f = OpenLocked(s, path, pf::Access::ReadWrite, pf::Share::DenyAll);
  if (!f.IsOpen() && f.Error() == pf::kDosFileNotFound) {
    // Made without truncating: a node that made it a moment ago keeps its line.
    pf::DosFile made = pf::DosFile::OpenAppend(path);
    if (!made.IsOpen()) return Failure(path, made.Error());
    made.Close();
    f = OpenLocked(s, path, pf::Access::ReadWrite, pf::Share::DenyAll);
  }
  if (!f.IsOpen()) return Failure(path, f.Error());
  const long size = f.Size();
  if (size < 0) return Failure(path, f.Error());
  const long end = size / static_cast<long>(kRecordSize) * static_cast<long>(kRecordSize);
  if (!f.Seek(end) || f.Write(rec) != static_cast<long>(rec.size()))
    return Failure(path, f.Error() ? f.Error() : pf::kDosWriteFault);
  return {};
}

}  // namespace wall
