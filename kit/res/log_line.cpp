#include "kit/res/log_line.h"

#include "kit/util/strings.h"

namespace quiv {

std::string LogFileFor(std::string_view configuredName, std::uint8_t node) {
  std::string name = UpCaseStr(configuredName);
  if (const auto at = name.find("*N"); at != std::string::npos) name.replace(at, 2, IntToStr(node));
  return name;
}

std::string LogOverrideFor(std::string_view path, std::uint8_t node) {
  std::string name(path);
  // A star without an N after it stays, and the search moves on: for node 3, a*b*n becomes a*b3.
  for (std::size_t at = name.find('*'); at != std::string::npos; at = name.find('*', at + 1)) {
    if (at + 1 < name.size() && (name[at + 1] == 'N' || name[at + 1] == 'n')) {
      name.replace(at, 2, IntToStr(node));
      break;
    }
  }
  return name;
}

std::string LogLine(std::uint8_t style, std::string_view date6, std::string_view time,
                    std::uint8_t node, std::string_view message) {
  std::string line = "> ";
  if (style == 0) line.append(date6.substr(0, 6)).append(" ");
  line.append(time).append(" ");
  if (style == 0)
    line.append("RA").append(PadLeft(IntToStr(node), 2, '0')).append(" ");
  else
    line.append(" ");
  // A line end inside the message would start a line of its own in the log, one that a
  // caller's text could make look like the door's: it is written as \r or \n instead.
  for (const char ch : message.substr(0, kMaxString)) {
    if (ch == '\r')
      line.append("\\r");
    else if (ch == '\n')
      line.append("\\n");
    else
      line.push_back(ch);
  }
  return line.append("\r\n");
}

std::string ActivityFileFor(std::string_view semDir, std::string_view systemDir, std::uint8_t node) {
  // systemDir is joined as it stands, so it must already end in a separator.
  const std::string dir = semDir.empty() ? std::string(systemDir) : AddBackslash(semDir);
  return dir + "UserDoes." + IntToStr(node);
}

}  // namespace quiv
