// The texts of the ten status pages, built from the caller's record and the BBS's settings.
// Drawing them (colours, the chat marker, the text window) is the status bar's job.
#pragma once

#include <cstdint>
#include <string>

#include "kit/bbsfiles/call_slices.h"
#include "kit/res/res_slices.h"
#include "platform/clock.h"

namespace quiv {

struct StatusLines {
  std::string Line1;  // row 24, at most 80 characters
  std::string Line2;  // row 25
};

// Page 1 to 10; page 1 reads PageStat.RA for the paging mark.
StatusLines BuildStatusLines(const CallPaths& paths, const CallMode& mode, const CallRecords& records,
                             const LanguageSlice& language, int page, const platform::DateTime& now);

}  // namespace quiv
