// Star-code expansion and the command's arguments over any line and any caller name: the
// line never grows past 255, the values sit inside it in order, and a name never brings a
// shell-special character into it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "kit/sysop/star_codes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t nameLength = std::min<std::size_t>(data[0] % 64, size - 1);
  const std::string_view name(reinterpret_cast<const char*>(data + 1), nameLength);
  const std::string_view line(reinterpret_cast<const char*>(data + 1 + nameLength), size - 1 - nameLength);

  quiv::StarCodeValues v;
  v.UserName = std::string(name);
  v.CommandInterpreter = "/bin/sh";
  v.NodeNumber = 3;
  v.TimeLimit = 65535;
  const quiv::StarExpansion e = quiv::ExpandStarCodes(line, v);
  if (e.Line.size() > 255) std::abort();

  const std::string safe = quiv::ShellSafeText(name);
  for (char c : safe) {
    if (std::string_view("|&;<>()$`\\\"'*?[]{}#~=%!^").find(c) != std::string_view::npos) std::abort();
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) std::abort();
  }

  std::size_t at = 0;
  for (const quiv::StarValue& value : e.Values) {
    if (value.Start < at || value.Start + value.Size > e.Line.size()) std::abort();
    at = value.Start + value.Size;
  }
  const std::vector<std::string> argv = quiv::CommandArguments(e);
  if (!argv.empty() && argv.front().empty() && e.Values.empty()) std::abort();
  return 0;
}
