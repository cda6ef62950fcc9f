/*
 * Expands a format string into pieces flagged by origin: text from the format itself has Codes
 * true, text rendered from an argument has it false, so a consumer can tell the two apart.
 * FormatPieces scans left to right, has ParseSpec read each field and Render turn the next
 * argument into text, and joins the results through Add. Bad input raises no error: a field that
 * cannot be read stays in the output as typed.
 */
#include <quiv/format.h>

#include <charconv>
#include <optional>

#include "base/ascii_case.h"

namespace quiv {
namespace {

// A field's spec: [[fill]align][0][width][.precision][type].
struct Spec {
  char Fill = ' ';
  char Align = 0;  // 0: the argument's default
  bool Zero = false;
  std::size_t Width = 0;
  std::optional<std::size_t> Precision;
  char Type = 0;
};

bool IsAlign(char c) { return c == '<' || c == '>' || c == '^'; }

// Reads the parts in fixed order and gives nullopt if any character is left over, so "5d" parses
// and "d5" does not.
std::optional<Spec> ParseSpec(std::string_view t) {
  Spec spec;
  std::size_t i = 0;
  // The second character is tested first, so an alignment sign can itself be the fill: "<>5" pads
  // with '<' on the left.
  if (t.size() >= 2 && IsAlign(t[1])) {
    spec.Fill = t[0];
    spec.Align = t[1];
    i = 2;
  } else if (!t.empty() && IsAlign(t[0])) {
    spec.Align = t[0];
    i = 1;
  }
  if (i < t.size() && t[i] == '0') {
    spec.Zero = true;
    ++i;
  }
  // Without digits, or on overflow, i stays put: a missing width remains 0, while an oversized
  // number's leftover digits make the spec fail.
  const auto number = [&](std::size_t& out) {
    const char* begin = t.data() + i;
    const auto [end, ec] = std::from_chars(begin, t.data() + t.size(), out);
    if (ec == std::errc()) i += static_cast<std::size_t>(end - begin);
  };
  number(spec.Width);
  if (i < t.size() && t[i] == '.') {
    ++i;
    std::size_t p = 0;
    const std::size_t before = i;
    number(p);
    if (i == before) return std::nullopt;
    spec.Precision = p;
  }
  if (i < t.size()) spec.Type = t[i++];
  if (i != t.size()) return std::nullopt;
  if (spec.Type && std::string_view("dxXcs").find(spec.Type) == std::string_view::npos) return std::nullopt;
  return spec;
}

std::string Digits(unsigned long long v, char type) {
  char buf[32];
  const int base = type == 'x' || type == 'X' ? 16 : 10;
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, base);
  std::string out(buf, end);
  if (type == 'X')
    for (char& c : out) c = AsciiUpper(c);
  return out;
}

std::string Render(const FormatArg& arg, const Spec& spec) {
  std::string body, sign;
  bool number = false;
  switch (arg.What()) {
    case FormatArg::Kind::Text:
      body = std::string(arg.Text());
      break;
    case FormatArg::Kind::Bool:
      body = arg.Unsigned() ? "true" : "false";
      break;
    case FormatArg::Kind::Char:
      if (spec.Type == 'd' || spec.Type == 'x' || spec.Type == 'X') {
        body = Digits(arg.Unsigned(), spec.Type);
        number = true;
      } else {
        body = std::string(1, static_cast<char>(arg.Unsigned()));
      }
      break;
    case FormatArg::Kind::Signed:
    case FormatArg::Kind::Unsigned: {
      if (spec.Type == 'c') {
        body = std::string(1, static_cast<char>(arg.What() == FormatArg::Kind::Signed ? arg.Signed() : arg.Unsigned()));
        break;
      }
      unsigned long long magnitude = arg.Unsigned();
      if (arg.What() == FormatArg::Kind::Signed) {
        const long long v = arg.Signed();
        if (v < 0) sign = "-";
        // Negated as unsigned, because negating the lowest long long would overflow.
        magnitude = v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
      }
      body = Digits(magnitude, spec.Type);
      number = true;
      break;
    }
  }
  // Precision cuts text by bytes and is ignored for numbers.
  if (!number && spec.Precision && body.size() > *spec.Precision) body.resize(*spec.Precision);
  const std::size_t shown = sign.size() + body.size();
  if (shown >= spec.Width) return sign + body;
  const std::size_t pad = spec.Width - shown;
  // Zeros go between sign and digits: -42 with "05d" gives "-0042". An explicit alignment turns
  // this off.
  if (number && spec.Zero && !spec.Align) return sign + std::string(pad, '0') + body;
  const char align = spec.Align ? spec.Align : (number ? '>' : '<');
  const std::string fill(pad, spec.Fill);
  if (align == '<') return sign + body + fill;
  if (align == '>') return fill + sign + body;
  // An odd pad puts the extra fill on the right: "abc" with "^6" gets one before and two after.
  return std::string(pad / 2, spec.Fill) + sign + body + std::string(pad - pad / 2, spec.Fill);
}

// Neighbours with the same flag are merged and empty text adds no piece.
void Add(std::vector<FormatPiece>& out, std::string_view text, bool codes) {
  if (text.empty()) return;
  if (!out.empty() && out.back().Codes == codes)
    out.back().Text += text;
  else
    out.push_back({std::string(text), codes});
}

}  // namespace

std::vector<FormatPiece> FormatPieces(std::string_view format, std::span<const FormatArg> args) {
  std::vector<FormatPiece> out;
  std::size_t next = 0;
  std::size_t i = 0;
  while (i < format.size()) {
    const char c = format[i];
    if ((c == '{' || c == '}') && i + 1 < format.size() && format[i + 1] == c) {
      Add(out, format.substr(i, 1), true);
      i += 2;
      continue;
    }
    const std::size_t end = c == '{' ? format.find('}', i) : std::string_view::npos;
    if (c != '{' || end == std::string_view::npos) {
      // Searching from i + 1 takes a stray brace as text and guarantees progress.
      const std::size_t stop = format.find_first_of("{}", i + 1);
      const std::size_t n = (stop == std::string_view::npos ? format.size() : stop) - i;
      Add(out, format.substr(i, n), true);
      i += n;
      continue;
    }
    const std::string_view inside = format.substr(i + 1, end - i - 1);
    std::optional<Spec> spec;
    if (inside.empty()) spec = Spec{};
    else if (inside[0] == ':') spec = ParseSpec(inside.substr(1));
    // A field shown as it stands uses up no argument, so the next readable one gets it.
    if (!spec || next >= args.size()) {
      Add(out, format.substr(i, end - i + 1), true);  // unreadable: shown as it stands
    } else {
      Add(out, Render(args[next++], *spec), false);
    }
    i = end + 1;
  }
  return out;
}

}  // namespace quiv
