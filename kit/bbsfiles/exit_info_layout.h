// EXITINFO.BBS: one 2363-byte record the BBS leaves for the door and reads back after it.
// Only the named fields are interpreted; every other byte travels through unchanged.
#pragma once

#include "kit/bbsfiles/record_image.h"

namespace quiv {

// Offsets below count from 0. The last named field, RipMode, ends at 2277, so the final 86 bytes
// have no name and are only carried along.
inline constexpr std::size_t ExitInfoSize = 2363;
using ExitInfoImage = RecordImage<ExitInfoSize>;

namespace exitinfo {
// DownloadLimitForBaud matches this value exactly, and 0 selects the local-call limit.
inline constexpr Field BaudRate{"BaudRate", 0, 2, FieldType::Word};
inline constexpr Field TotalCalls{"TotalCalls", 2, 4, FieldType::LongInt};
// One length byte and up to 35 characters, bytes 6 to 41. The next named field starts at 241, and
// the bytes between are left as read.
inline constexpr Field LastCaller{"LastCaller", 6, 36, FieldType::PString};
inline constexpr Field UserName{"UserName", 241, 36, FieldType::PString};
inline constexpr Field Location{"Location", 277, 26, FieldType::PString};
inline constexpr Field Address1{"Address1", 354, 51, FieldType::PString};
inline constexpr Field Address2{"Address2", 405, 51, FieldType::PString};
inline constexpr Field Address3{"Address3", 456, 51, FieldType::PString};
inline constexpr Field Handle{"Handle", 507, 36, FieldType::PString};
inline constexpr Field Comment{"Comment", 543, 81, FieldType::PString};
inline constexpr Field DataPhone{"DataPhone", 628, 16, FieldType::PString};
inline constexpr Field VoicePhone{"VoicePhone", 644, 16, FieldType::PString};
// Room for five characters after the length byte; LastDate after it has room for eight.
inline constexpr Field LastTime{"LastTime", 660, 6, FieldType::PString};
inline constexpr Field LastDate{"LastDate", 666, 9, FieldType::PString};
// CallerTakesAnsi tests mask 0x08 here and CallerTakesAvatar tests 0x02 in the next byte. SetByte
// replaces all eight bits, so changing one bit means reading the byte first.
inline constexpr Field Attribute{"Attribute", 675, 1, FieldType::Byte};
inline constexpr Field Attribute2{"Attribute2", 676, 1, FieldType::Byte};
// Raw bytes with no number order: as text they are four hex pairs in file order, and
// SetFieldFromText refuses any other count.
inline constexpr Field Flags{"Flags", 677, 4, FieldType::Bytes};
// Ends at 685 while MsgsPosted starts at 689: the four bytes between have no name here and must
// stay as read.
inline constexpr Field Credit{"Credit", 681, 4, FieldType::LongInt};
inline constexpr Field MsgsPosted{"MsgsPosted", 689, 2, FieldType::Word};
inline constexpr Field Security{"Security", 691, 2, FieldType::Word};
inline constexpr Field LastRead{"LastRead", 693, 4, FieldType::LongInt};
inline constexpr Field NoCalls{"NoCalls", 697, 4, FieldType::LongInt};
inline constexpr Field Uploads{"Uploads", 701, 4, FieldType::LongInt};
inline constexpr Field Downloads{"Downloads", 705, 4, FieldType::LongInt};
inline constexpr Field UploadsK{"UploadsK", 709, 4, FieldType::LongInt};
inline constexpr Field DownloadsK{"DownloadsK", 713, 4, FieldType::LongInt};
// Signed, unlike its neighbours: bytes FF FF read as -1, and TimeLeftFromLimits then adds a minute
// instead of taking 65535 away.
inline constexpr Field Elapsed{"Elapsed", 721, 2, FieldType::Integer};
inline constexpr Field ScreenLength{"ScreenLength", 723, 2, FieldType::Word};
inline constexpr Field Group{"Group", 726, 2, FieldType::Word};
inline constexpr Field FirstDate{"FirstDate", 1128, 9, FieldType::PString};
inline constexpr Field BirthDate{"BirthDate", 1137, 9, FieldType::PString};
inline constexpr Field SubDate{"SubDate", 1146, 9, FieldType::PString};
inline constexpr Field Language{"Language", 1156, 1, FieldType::Byte};
inline constexpr Field DateFormat{"DateFormat", 1157, 1, FieldType::Byte};
inline constexpr Field ForwardTo{"ForwardTo", 1158, 36, FieldType::PString};
inline constexpr Field MsgArea{"MsgArea", 1194, 2, FieldType::Word};
inline constexpr Field FileArea{"FileArea", 1196, 2, FieldType::Word};
inline constexpr Field DefaultProtocol{"DefaultProtocol", 1198, 1, FieldType::Byte};
inline constexpr Field FileGroup{"FileGroup", 1199, 2, FieldType::Word};
inline constexpr Field Sex{"Sex", 1202, 1, FieldType::Byte};
inline constexpr Field MsgGroup{"MsgGroup", 1207, 2, FieldType::Word};
inline constexpr Field EventStatus{"EventStatus", 1257, 1, FieldType::Byte};
inline constexpr Field EventTime{"EventTime", 1258, 6, FieldType::PString};
inline constexpr Field EventErrorLevel{"EventErrorLevel", 1264, 1, FieldType::Byte};
// TakeExitInfoBytes raises a 0 to 1 on reading, and ApplyLimitsRecord replaces the value with one
// that is at least 1.
inline constexpr Field TimeLimit{"TimeLimit", 1293, 2, FieldType::Word};
inline constexpr Field UserRecord{"UserRecord", 1299, 2, FieldType::Integer};
inline constexpr Field NumberPages{"NumberPages", 1303, 2, FieldType::Word};
// ApplyLimitsRecord fills this from the limits field that matches BaudRate.
inline constexpr Field DownloadLimit{"DownloadLimit", 1305, 2, FieldType::Word};
// Holds exactly the five characters of hh:mm; SetPString cuts a longer stamp to fit.
inline constexpr Field TimeOfCreation{"TimeOfCreation", 1307, 6, FieldType::PString};
// For a Bool, GetBool takes any nonzero byte as true, while SetBool writes 1, so reading and
// setting again can change the stored byte.
inline constexpr Field WantChat{"WantChat", 1317, 1, FieldType::Bool};
inline constexpr Field ErrorFreeConnect{"ErrorFreeConnect", 1971, 1, FieldType::Bool};
inline constexpr Field SysopNext{"SysopNext", 1972, 1, FieldType::Bool};
inline constexpr Field EmsiSession{"EmsiSession", 1973, 1, FieldType::Bool};
// Ends at 2138, exactly where EmsiSoftware begins, so a 41st character would land on that field's
// length byte; the setters stop at 40.
inline constexpr Field EmsiRequests{"EmsiRequests", 2097, 41, FieldType::PString};
inline constexpr Field EmsiSoftware{"EmsiSoftware", 2138, 41, FieldType::PString};
inline constexpr Field StatusLine{"StatusLine", 2263, 1, FieldType::Byte};  // the status page
inline constexpr Field RipMode{"RipMode", 2276, 1, FieldType::Bool};
}  // namespace exitinfo

// FindField searches this table and FormatRecord prints in its order, so a field declared above
// but left out here cannot be reached by name. A new field goes in at the place its offset gives
// it, not at the end.
inline constexpr std::array ExitInfoLayout{
    exitinfo::BaudRate,     exitinfo::TotalCalls,   exitinfo::LastCaller,      exitinfo::UserName,
    exitinfo::Location,     exitinfo::Address1,     exitinfo::Address2,        exitinfo::Address3,
    exitinfo::Handle,       exitinfo::Comment,      exitinfo::DataPhone,       exitinfo::VoicePhone,
    exitinfo::LastTime,     exitinfo::LastDate,     exitinfo::Attribute,       exitinfo::Attribute2,
    exitinfo::Flags,        exitinfo::Credit,       exitinfo::MsgsPosted,      exitinfo::Security,
    exitinfo::LastRead,     exitinfo::NoCalls,      exitinfo::Uploads,         exitinfo::Downloads,
    exitinfo::UploadsK,     exitinfo::DownloadsK,   exitinfo::Elapsed,         exitinfo::ScreenLength,
    exitinfo::Group,        exitinfo::FirstDate,    exitinfo::BirthDate,       exitinfo::SubDate,
    exitinfo::Language,     exitinfo::DateFormat,   exitinfo::ForwardTo,       exitinfo::MsgArea,
    exitinfo::FileArea,     exitinfo::DefaultProtocol, exitinfo::FileGroup,    exitinfo::Sex,
    exitinfo::MsgGroup,     exitinfo::EventStatus,  exitinfo::EventTime,       exitinfo::EventErrorLevel,
    exitinfo::TimeLimit,    exitinfo::UserRecord,   exitinfo::NumberPages,     exitinfo::DownloadLimit,
    exitinfo::TimeOfCreation, exitinfo::WantChat,   exitinfo::ErrorFreeConnect, exitinfo::SysopNext,
    exitinfo::EmsiSession,  exitinfo::EmsiRequests, exitinfo::EmsiSoftware,    exitinfo::StatusLine,
    exitinfo::RipMode,
};
// Checked while compiling. UserName, for example, ends at 241 + 36 = 277, where Location starts,
// so one byte more in its size stops the build.
static_assert(FieldsAreOrderedAndFit(ExitInfoLayout, ExitInfoSize));

}  // namespace quiv
