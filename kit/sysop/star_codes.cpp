#include "kit/sysop/star_codes.h"

#include "kit/util/strings.h"

namespace quiv {
namespace {

constexpr std::size_t kReplacementMax = 40;

// Operators, quotes, expansions, globs, comments, history and the old Bourne pipe.
constexpr std::string_view kShellSpecial = "|&;<>()$`\\\"'*?[]{}#~=%!^";

std::string FirstName(std::string_view name) {
  const std::size_t sp = name.find(' ');
  return std::string(sp == std::string_view::npos ? name : name.substr(0, sp));
}
std::string LastName(std::string_view name) {
  const std::size_t sp = name.find(' ');
  return std::string(sp == std::string_view::npos ? name : name.substr(sp + 1));
}

}  // namespace

std::string ShellSafeText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F) continue;
    if (kShellSpecial.find(ch) != std::string_view::npos) continue;
    out += ch;
  }
  return out;
}

StarExpansion ExpandStarCodes(std::string_view line, const StarCodeValues& v) {
  StarExpansion r;
  r.Line = std::string(line.substr(0, kMaxString));
  std::size_t pos = 0;
  while (pos + 1 < r.Line.size()) {
    if (r.Line[pos] != '*') {
      ++pos;
      continue;
    }
    std::string with;
    bool cut = true;
    switch (UpCaseChar(r.Line[pos + 1])) {
      case 'A': case 'D': case '!': case '0': case '1': case 'M': break;  // no meaning here
      case '#': r.ClearChat = true; break;
      case 'H': r.KeepPortOpen = true; break;
      case 'B': with = IntToStr(v.BaudRate); break;
      // A path is never cut short: a cut one would start another program.
      case 'C': with = v.CommandInterpreter; cut = false; break;
      case 'F': with = ShellSafeText(FirstName(v.UserName)); break;
      case 'L': with = ShellSafeText(LastName(v.UserName)); break;
      case 'G': with = v.AnsiOn ? "1" : "0"; break;
      case 'N': with = IntToStr(v.NodeNumber); break;
      case 'P': with = IntToStr(v.ComPortNumber); break;
      case 'R': with = IntToStr(v.UserRecord); break;
      case 'T': with = IntToStr(v.TimeLimit); break;
      default: ++pos; continue;  // not a code: the star stays
    }
    if (cut && with.size() > kReplacementMax) with.resize(kReplacementMax);
    r.Line.replace(pos, 2, with);
    pos += with.size();  // replacements are not scanned again
    if (r.Line.size() > kMaxString) r.Line.resize(kMaxString);
  }
  return r;
}

CommandSplit SplitCommandLine(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && line[i] == ' ') ++i;
  line.remove_prefix(i);
  const std::size_t sp = line.find(' ');
  if (sp == std::string_view::npos) return {std::string(line), {}};
  return {std::string(line.substr(0, sp)), std::string(line.substr(sp + 1))};
}

}  // namespace quiv
