// Star-code expansion and the command split over any line and any caller name: the line
// never grows past 255, and a name never brings a shell-special character into it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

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

  const quiv::CommandSplit split = quiv::SplitCommandLine(e.Line);
  if (split.Program.find(' ') != std::string::npos) std::abort();
  if (split.Program.size() + split.Parameters.size() > e.Line.size()) std::abort();
  return 0;
}
