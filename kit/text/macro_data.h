// Reading the BBS's files behind a few ^F/^K macros: MSGINFO.BBS and USERS.BBS from the
// message-base directory, FGROUPS.RA and MGROUPS.RA from the drop or the system directory.
// Each call opens the file, reads what it needs and closes it again.
#pragma once

#include <cstdint>
#include <optional>

#include "kit/bbsfiles/call_slices.h"
#include "kit/text/text_sink.h"

namespace quiv {

// nullopt when MSGINFO.BBS cannot be opened or holds less than its first record.
std::optional<MsgInfoTotals> ReadMessageTotals(const CallRecords& records);
// nullopt when USERS.BBS cannot be opened.
std::optional<long> ReadUserCount(const CallRecords& records);
// The group's name; empty when no groups file opens or it has no record for the group.
std::string ReadGroupName(const CallPaths& paths, GroupKind kind, std::uint16_t group);

}  // namespace quiv
