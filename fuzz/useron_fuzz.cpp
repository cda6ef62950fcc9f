// USERON.BBS of any bytes, the caller's name taken from the input's front: a match is a
// whole record of the file whose name equals the caller's, and no later record matches.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "kit/bbsfiles/exit_info_layout.h"
#include "kit/bbsfiles/user_on_scan.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quiv;
  if (size < 1) return 0;
  const std::size_t nameLength = std::min<std::size_t>(data[0] % 36, size - 1);
  const std::string name(reinterpret_cast<const char*>(data + 1), nameLength);
  const std::span<const std::uint8_t> file(data + 1 + nameLength, size - 1 - nameLength);
  const auto match = FindUserOn(file, name);
  const std::size_t count = file.size() / UserOnSize;
  if (!match) return 0;
  const auto at = static_cast<std::size_t>(match->Index);
  if (at >= count) std::abort();
  if (!std::equal(match->Record.Bytes.begin(), match->Record.Bytes.end(), file.begin() + at * UserOnSize))
    std::abort();
  if (GetPString(match->Record.Bytes, useron::Name) != name) std::abort();
  for (std::size_t i = at + 1; i < count; ++i)
    if (GetPString(file.subspan(i * UserOnSize, UserOnSize), useron::Name) == name) std::abort();
  ExitInfoImage caller;
  SetPString(caller.Bytes, exitinfo::UserName, name);
  UserOnImage refreshed = match->Record;
  RefreshUserOn(refreshed.Bytes, caller.Bytes);
  if (GetPString(refreshed.Bytes, useron::Name) != name) std::abort();
  return 0;
}
