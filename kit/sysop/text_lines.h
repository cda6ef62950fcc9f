// The lines of a DOS text file as the BBS's nodes write them: CR LF, a lone CR or a lone LF
// ends a line, ^Z ends the text, and a last line without a line end still counts. Pure.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quiv {
std::vector<std::string> DosTextLines(std::string_view text);
}  // namespace quiv
