/*
 * Looks up message totals, the user count and group names straight from the BBS's files. A file
 * that cannot be opened gives an empty result, while a failed read of the totals or a failed size
 * query goes to RunTimeError. Group lookups are softer: a failed seek or read just gives an empty
 * name.
 */
#include "kit/text/macro_data.h"

#include "kit/bbsfiles/groups_layout.h"
#include "kit/bbsfiles/msg_info_layout.h"
#include "kit/bbsfiles/users_layout.h"
#include "kit/util/program_end.h"
#include "kit/util/strings.h"
#include "platform/dos_file.h"

namespace quiv {
namespace {

constexpr int kDiskReadError = 100;

// DenyWrite keeps other programs from writing to the file while it is open here.
platform::DosFile OpenShared(const std::string& path) {
  return platform::DosFile::Open(path, platform::Access::Read, platform::Share::DenyWrite);
}

std::string MessageBaseDir(const CallRecords& records) {
  return AddBackslash(GetPString(records.Config.Span(), config::MsgBasePath));
}

}  // namespace

std::optional<MsgInfoTotals> ReadMessageTotals(const CallRecords& records) {
  platform::DosFile file = OpenShared(MessageBaseDir(records) + "MSGINFO.BBS");
  if (!file.IsOpen()) return std::nullopt;
  MsgInfoImage img;
  const long got = file.Read(img.Span());
  if (got < 0) RunTimeError(kDiskReadError);
  // A file cut short (a fresh message base) reads as "0", like a missing one, rather than
  // ending the call.
  if (got < static_cast<long>(MsgInfoSize)) return std::nullopt;
  return MsgInfoTotals{GetWord(img.Span(), msginfo::LowMsg), GetWord(img.Span(), msginfo::HighMsg),
                       GetWord(img.Span(), msginfo::TotalMsgs)};
}

std::optional<long> ReadUserCount(const CallRecords& records) {
  platform::DosFile file = OpenShared(MessageBaseDir(records) + "USERS.BBS");
  if (!file.IsOpen()) return std::nullopt;
  const long size = file.Size();
  // Only the size is needed, as the count is worked out from it without reading a record.
  if (size < 0) RunTimeError(kDiskReadError);
  return UsersRecordCount(size);
}

std::string ReadGroupName(const CallPaths& paths, GroupKind kind, std::uint16_t group) {
  const std::string name = kind == GroupKind::File ? "FGROUPS.RA" : "MGROUPS.RA";
  platform::DosFile file = OpenShared(paths.DropDir + name);
  // The system directory is tried only when the drop directory's file does not open, not when that
  // file lacks the group.
  if (!file.IsOpen()) file = OpenShared(paths.SystemDir + name);
  if (!file.IsOpen() || group == 0) return {};
  // Groups count from 1, so group 3 starts at 2 * GroupRecordSize; 0 was turned away above because
  // it would give a negative offset.
  if (!file.Seek(static_cast<long>(group - 1) * static_cast<long>(GroupRecordSize))) return {};
  GroupRecordImage img;
  if (file.Read(img.Span()) != static_cast<long>(GroupRecordSize)) return {};
  return GetPString(img.Span(), grouprec::Name);
}

}  // namespace quiv
