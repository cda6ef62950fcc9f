/*
 * Turns wall lines into fixed records and back; each call opens the shared file anew and hands a
 * failure back as text.
 */
#include "wall_file.h"

namespace wall {
namespace {
constexpr std::string_view kWaiting = "The wall is in use on another node, waiting...";
}  // namespace

ReadResult ReadLast(quiv::Door& door, const std::string& path, long long count) {
  ReadResult r;
  quiv::SharedFile file = door.OpenShared(path, quiv::ShareMode::Read, 10000, kWaiting);
  // Tested before IsOpen, since a wall nobody has written to yet must come back empty and without
  // an error.
  if (file.Missing()) return r;
  if (!file.IsOpen()) {
    r.Error = file.Error();
    return r;
  }
  quiv::RecordFile<Record> records(file);
  if (records.Count() < 0) {
    r.Error = file.Error();
    return r;
  }
  for (const Record& rec : records.ReadLast(count))
    r.Lines.push_back({rec.Text.Get(), rec.Author.Get(), rec.Date.Get()});
  return r;
}

std::string Append(quiv::Door& door, const std::string& path, const Line& line) {
  Record rec{};
  rec.Text.Set(line.Text);
  rec.Author.Set(line.Author);
  rec.Date.Set(line.Date);
  // Opened only once the record is filled, so other nodes are kept out just for the append.
  quiv::SharedFile file = door.OpenShared(path, quiv::ShareMode::Write, 10000, kWaiting);
  if (!file.IsOpen()) return file.Error();
  if (quiv::RecordFile<Record>(file).Append(rec) < 0) return file.Error();
  return {};
}

}  // namespace wall
