#include "kit/sysop/star_codes.h"

#include "base/ascii_case.h"
#include "base/cp437_case.h"
#include "kit/util/strings.h"

#include <algorithm>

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

// The expanded line as the sysop's own text and the values put into it, in order.
struct Piece {
  std::string_view Text;
  bool Value = false;
};

std::vector<Piece> Pieces(const StarExpansion& e) {
  std::vector<Piece> out;
  const std::string_view line = e.Line;
  std::size_t at = 0;
  for (const StarValue& v : e.Values) {
    if (v.Start > at) out.push_back({line.substr(at, v.Start - at), false});
    out.push_back({line.substr(v.Start, v.Size), true});
    at = v.Start + v.Size;
  }
  if (at < line.size()) out.push_back({line.substr(at), false});
  return out;
}

// Words from piece `at`, character `offset` on: the line's spaces separate, values never do.
// With firstOnly the scan stops after one word, at the space that ends it.
std::vector<std::string> Words(const std::vector<Piece>& pieces, std::size_t& at, std::size_t& offset,
                               bool firstOnly) {
  std::vector<std::string> words;
  bool inWord = false;
  for (; at < pieces.size(); ++at, offset = 0) {
    const Piece& p = pieces[at];
    if (p.Value) {
      if (!inWord) words.emplace_back();
      inWord = true;
      words.back() += p.Text;
      continue;
    }
    for (; offset < p.Text.size(); ++offset) {
      const char ch = p.Text[offset];
      if (ch == ' ') {
        if (inWord && firstOnly) return words;
        inWord = false;
      } else {
        if (!inWord) words.emplace_back();
        inWord = true;
        words.back() += ch;
      }
    }
  }
  return words;
}

void SkipOneCharacter(const std::vector<Piece>& pieces, std::size_t& at, std::size_t& offset) {
  while (at < pieces.size() && offset >= pieces[at].Text.size()) {
    ++at;
    offset = 0;
  }
  if (at < pieces.size()) ++offset;
}

// The sysop's own "/C" followed by a space or the end; a value that reads "/C" is no switch.
bool StartsWithShellSwitch(const std::vector<Piece>& pieces, std::size_t at, std::size_t offset) {
  while (at < pieces.size() && !pieces[at].Value && offset >= pieces[at].Text.size()) {
    ++at;
    offset = 0;
  }
  if (at >= pieces.size() || pieces[at].Value) return false;
  const std::string_view rest = pieces[at].Text.substr(offset);
  if (rest.size() < 2 || rest[0] != '/' || (rest[1] != 'C' && rest[1] != 'c')) return false;
  if (rest.size() > 2) return rest[2] == ' ';
  // "/C" ends this piece: a value right after it would make it another word.
  return at + 1 == pieces.size();
}

// sh, bash, dash, ksh, zsh, csh, fish, ...: every usual shell's name ends in "sh".
bool IsPosixShell(std::string_view program) {
  const std::size_t slash = program.find_last_of("/\\");
  const std::string_view base = slash == std::string_view::npos ? program : program.substr(slash + 1);
  return EndsWithIgnoringCase(base, "sh");
}

// One word for a POSIX shell whatever it holds: single quotes, each ' as '\''.
std::string ShellQuoted(std::string_view text) {
  std::string out = "'";
  for (char ch : text) {
    if (ch == '\'') out += "'\\''";
    else out += ch;
  }
  return out + "'";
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
    bool value = true;
    switch (Cp437Upper(r.Line[pos + 1])) {
      case 'A': case 'D': case '!': case '0': case '1': case 'M': value = false; break;  // no meaning here
      case '#': r.ClearChat = true; value = false; break;
      case 'H': r.KeepPortOpen = true; value = false; break;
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
    if (value) r.Values.push_back({pos, with.size()});
    pos += with.size();  // replacements are not scanned again
    if (r.Line.size() > kMaxString) {
      r.Line.resize(kMaxString);
      StarValue& last = r.Values.back();  // only the newest value can reach past the cut
      if (last.Start + last.Size > kMaxString) last.Size = kMaxString - std::min(last.Start, kMaxString);
    }
  }
  return r;
}

std::vector<std::string> CommandArguments(const StarExpansion& line) {
  const std::vector<Piece> pieces = Pieces(line);
  std::size_t at = 0;      // piece index
  std::size_t offset = 0;  // inside a literal piece
  // The program: leading spaces go, then the first word.
  std::vector<std::string> argv;
  std::vector<std::string> program = Words(pieces, at, offset, true);
  if (program.empty()) return argv;
  argv.push_back(std::move(program.front()));
  // The separating space after the program (the word ended at it, or at the end).
  SkipOneCharacter(pieces, at, offset);

  if (IsPosixShell(argv.front()) && StartsWithShellSwitch(pieces, at, offset)) {
    for (int i = 0; i < 3; ++i) SkipOneCharacter(pieces, at, offset);
    argv.emplace_back("-c");
    std::string text;
    for (; at < pieces.size(); ++at, offset = 0) {
      const Piece& p = pieces[at];
      text += p.Value ? ShellQuoted(p.Text) : std::string(p.Text.substr(offset));
    }
    argv.push_back(std::move(text));
    return argv;
  }
  for (std::string& word : Words(pieces, at, offset, false)) argv.push_back(std::move(word));
  return argv;
}

}  // namespace quiv
