// Every record file of the BBS that the kit knows, with its field table: the one list that
// quivtool's dump, make and fields commands work from.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "kit/bbsfiles/config_layout.h"
#include "kit/bbsfiles/exit_info_layout.h"
#include "kit/bbsfiles/groups_layout.h"
#include "kit/bbsfiles/language_layout.h"
#include "kit/bbsfiles/limits_layout.h"
#include "kit/bbsfiles/msg_info_layout.h"
#include "kit/bbsfiles/user_on_layout.h"

namespace quiv {

struct RecordType {
  std::string_view Name;      // short type name, as given to --type and make
  std::string_view FileName;  // as the BBS names the file
  std::size_t RecordSize;     // bytes per record (the part the kit reads, for CONFIG.RA)
  std::span<const Field> Fields;
  bool ManyRecords;           // a file of records, one after another
  std::string_view Title;
};

inline constexpr std::array RecordTypes{
    RecordType{"exitinfo", "EXITINFO.BBS", ExitInfoSize, ExitInfoLayout, false,
               "the caller's record, left for the door and read back by the BBS"},
    RecordType{"config", "CONFIG.RA", ConfigSize, ConfigLayout, false,
               "the BBS's main settings (the first 6331 bytes)"},
    RecordType{"modem", "MODEM.RA", ModemConfigSize, ModemConfigLayout, false,
               "the modem settings (the first 1159 bytes)"},
    RecordType{"useron", "USERON.BBS", UserOnSize, UserOnLayout, true,
               "callers online, one record per node"},
    RecordType{"limits", "LIMITS.RA", LimitsSize, LimitsLayout, true,
               "time and download limits, one record per security level"},
    RecordType{"msginfo", "MSGINFO.BBS", MsgInfoSize, MsgInfoLayout, false,
               "the message base's totals (the first 6 bytes)"},
    RecordType{"fgroups", "FGROUPS.RA", GroupRecordSize, GroupRecordLayout, true,
               "the file groups, one record per group"},
    RecordType{"mgroups", "MGROUPS.RA", GroupRecordSize, GroupRecordLayout, true,
               "the message groups, one record per group"},
    RecordType{"language", "LANGUAGE.RA", LanguageRecordSize, LanguageRecLayout, true,
               "the languages, one record per language, each naming its .RAL file"},
};

// By type name or by file name (a path's last component), without regard to case.
const RecordType* FindRecordType(std::string_view nameOrPath);

}  // namespace quiv
